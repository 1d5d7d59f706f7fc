#pragma once

#include <vector>
#include "core/high/high.h"
#include "core/low/other.h"
