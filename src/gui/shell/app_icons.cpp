// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/app_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace pw {

namespace {

const QColor kLeaf(46, 125, 50);
const QColor kPaper(255, 252, 240);

// A page with a folded corner and a green leaf across it; `sweep` (0 to 1)
// draws a progress arc around it.
QPixmap PaintIcon(int size, double sweep) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    QPainterPath page;
    page.moveTo(7 * s, 3 * s);
    page.lineTo(20 * s, 3 * s);
    page.lineTo(26 * s, 9 * s);
    page.lineTo(26 * s, 29 * s);
    page.lineTo(7 * s, 29 * s);
    page.closeSubpath();
    p.setPen(QPen(QColor(80, 80, 80), 1.2 * s));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawLine(QPointF(20 * s, 3 * s), QPointF(20 * s, 9 * s));
    p.drawLine(QPointF(20 * s, 9 * s), QPointF(26 * s, 9 * s));
    QPainterPath leaf;
    leaf.moveTo(10 * s, 25 * s);
    leaf.cubicTo(10 * s, 14 * s, 17 * s, 11 * s, 23 * s, 12 * s);
    leaf.cubicTo(23 * s, 20 * s, 18 * s, 25 * s, 10 * s, 25 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(kLeaf);
    p.drawPath(leaf);
    if (sweep > 0) {
        p.setPen(QPen(QColor(25, 118, 210), 2.5 * s, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const QRectF arc(2 * s, 2 * s, 28 * s, 28 * s);
        p.drawArc(arc, int(90 * 16 - sweep * 360 * 16), int(90 * 16));
    }
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64}) icon.addPixmap(PaintIcon(size, 0));
    return icon;
}

QIcon TrayFrame(int frame) {
    const int f = ((frame % kTrayFrames) + kTrayFrames) % kTrayFrames;
    QIcon icon;
    for (int size : {16, 22, 32}) icon.addPixmap(PaintIcon(size, double(f + 1) / kTrayFrames));
    return icon;
}

QPixmap ProgramLogo(int height) {
    return PaintIcon(height, 0);
}

QIcon ToolIcon(const char* themeName, int standardPixmap) {
    const QIcon fallback =
        QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardPixmap));
    return QIcon::fromTheme(themeName, fallback);
}

}  // namespace pw
