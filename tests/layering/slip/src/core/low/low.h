// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/high/high.h"
#include "core/low/other.h"
#include <vector>
