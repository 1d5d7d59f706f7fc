// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "gui/low_room/other.h"
#include "gui/high_room/high_window.h"
#include "gui/loose.h"
