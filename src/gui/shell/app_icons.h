// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace pw {

// The program's own pictures, painted so they need no image files: the
// program icon, the frames of the tray animation and the logo of the splash
// window and the about box.
QIcon ProgramIcon();
// Frame `frame` (taken modulo kTrayFrames) of the tray icon while a run goes on.
constexpr int kTrayFrames = 8;
QIcon TrayFrame(int frame);
QPixmap ProgramLogo(int height);
// A tool bar button's icon: the desktop theme's, else one of the style's.
QIcon ToolIcon(const char* themeName, int standardPixmap);

}  // namespace pw
