#include "core/gui_user/gui_user.h"
#include "gui/texts.h"
