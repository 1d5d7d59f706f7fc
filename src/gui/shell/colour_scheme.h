// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace pw {

// Colours the window picks from the palette, so a dark desktop shows a
// readable program. Contrast is the WCAG ratio of relative luminances.
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);
// Text on a light window is dark: a palette whose base is darker than its
// text is a dark one.
bool IsDarkPalette(const QPalette& palette);
// `wanted` itself when it stands out from `background` by `minRatio`, else
// the nearest colour of its hue that does (lighter on a dark background,
// darker on a light one).
QColor WithContrast(const QColor& wanted, const QColor& background, double minRatio);

constexpr double kTextContrast = 4.5;
constexpr double kMarkContrast = 3.0;

// The calendar's colours for a background `base`: the classic ones
// (maroon day names, blue month, red weekend, red and blue marks, purple
// chosen day) where they read, adjusted where they do not.
struct CalendarColours {
    QColor background;
    QColor dayNames;
    QColor monthTitle;
    QColor weekend;
    QColor unviewedText;
    QColor unviewedTint;
    QColor viewedText;
    QColor viewedTint;
    QColor selected;
    QColor selectedText;
};
CalendarColours CalendarColoursFor(const QPalette& palette);

// The feed template the window uses when the user chose none.
QString DesktopTemplateName(const QPalette& palette);

}  // namespace pw
