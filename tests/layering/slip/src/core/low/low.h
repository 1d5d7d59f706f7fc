#pragma once

#include "core/high/high.h"
#include "core/low/other.h"
#include <vector>
