#pragma once
#include "core/mid/mid.h"
