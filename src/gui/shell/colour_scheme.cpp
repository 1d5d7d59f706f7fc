// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/colour_scheme.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// `colour` mixed with `other`, `share` of the latter.
QColor Mix(const QColor& colour, const QColor& other, double share) {
    auto mix = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(mix(colour.redF(), other.redF())),
                            static_cast<float>(mix(colour.greenF(), other.greenF())),
                            static_cast<float>(mix(colour.blueF(), other.blueF())));
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) {
    return RelativeLuminance(palette.color(QPalette::Base)) <
           RelativeLuminance(palette.color(QPalette::Text));
}

QColor WithContrast(const QColor& wanted, const QColor& background, double minRatio) {
    if (ContrastRatio(wanted, background) >= minRatio) return wanted;
    // Towards white on a dark background, towards black on a light one, in
    // small steps so the hue stays as close as the ratio allows.
    const QColor end = RelativeLuminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 40; ++step) {
        const QColor c = Mix(wanted, end, step / 40.0);
        if (ContrastRatio(c, background) >= minRatio) return c;
    }
    return end;
}

CalendarColours CalendarColoursFor(const QPalette& palette) {
    CalendarColours c;
    c.background = palette.color(QPalette::Base);
    const bool dark = IsDarkPalette(palette);
    c.dayNames = WithContrast(QColor(128, 0, 0), c.background, kTextContrast);
    c.monthTitle = WithContrast(QColor(Qt::blue), c.background, kTextContrast);
    c.weekend = WithContrast(QColor(Qt::red), c.background, kTextContrast);
    // A marked day: its number in the mark's colour on a faint tint of it,
    // the colour standing out from the calendar as a mark and from the tint
    // as text.
    const auto mark = [&](const QColor& wanted, QColor* text, QColor* tint) {
        *tint = Mix(c.background, wanted, dark ? 0.22 : 0.12);
        *text =
            WithContrast(WithContrast(wanted, c.background, kMarkContrast), *tint, kTextContrast);
    };
    mark(QColor(Qt::red), &c.unviewedText, &c.unviewedTint);
    mark(QColor(Qt::blue), &c.viewedText, &c.viewedTint);
    c.selected = WithContrast(QColor(128, 0, 128), c.background, kMarkContrast);
    c.selectedText = ContrastRatio(Qt::white, c.selected) >= ContrastRatio(Qt::black, c.selected)
                         ? QColor(Qt::white)
                         : QColor(Qt::black);
    return c;
}

QString DesktopTemplateName(const QPalette& palette) {
    return IsDarkPalette(palette) ? QStringLiteral("Midnight") : QStringLiteral("Pagewren");
}

}  // namespace pw
