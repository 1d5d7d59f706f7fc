// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/low/low.h"
#include "core/high/high.h"
