// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace pw {

// The program's own pictures, painted at the size asked for (so they stay
// sharp at any scale) and needing no image files: the program icon, the
// frames of the tray animation, the logo of the splash window and the about
// box, and the stand-ins for theme icons the desktop lacks.
QIcon ProgramIcon();
// Frame `frame` (taken modulo kTrayFrames) of the tray icon while a run goes on.
constexpr int kTrayFrames = 8;
QIcon TrayFrame(int frame);
QPixmap ProgramLogo(int height);
// A tool bar or menu icon: the desktop theme's icon of the freedesktop name
// `themeName`, else our own drawing of it, else the style's `standardPixmap`.
QIcon ToolIcon(const char* themeName, int standardPixmap);
// Our own drawing of the freedesktop icon `themeName`; null when we have none.
QIcon OwnToolIcon(const QString& themeName);

}  // namespace pw
