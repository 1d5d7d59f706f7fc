// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/gui_user/gui_user.h"
#include "gui/texts.h"
