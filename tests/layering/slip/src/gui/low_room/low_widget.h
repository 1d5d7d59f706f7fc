#pragma once
#include "gui/low_room/other.h"
#include "gui/high_room/high_window.h"
#include "gui/loose.h"
