#include "core/high/high.h"
#include "core/low/low.h"
