// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/high_room/high_window.h"
#include "gui/low_room/low_widget.h"
#include "cli/commands.h"
#include "gui/stray/stray.h"
