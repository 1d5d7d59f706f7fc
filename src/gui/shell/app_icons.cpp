// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/shell/app_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>

#include <functional>
#include <map>
#include <utility>

namespace pw {

namespace {

// Draws on a square of `size` pixels; a unit of the drawing grid is `s`.
using Drawing = std::function<void(QPainter& p, double s)>;

// An icon painted anew for every size and scale it is asked for.
class PaintedIcon : public QIconEngine {
  public:
    // `grid` is the number of drawing units along one side of the square, 32 for the program's
    // pictures and 24 for the tool icons; paint divides by it, so it must not be zero.
    PaintedIcon(Drawing drawing, double grid) : drawing_(std::move(drawing)), grid_(grid) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The drawings change the pen, the brush and even the origin; save and restore keep that
        // from reaching whatever the caller paints next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (mode == QIcon::Disabled) painter->setOpacity(0.4);
        const int side = std::min(rect.width(), rect.height());
        // The picture fills the largest centred square: in a rectangle 40 wide and 24 high the
        // side is 24 and the origin moves 8 to the right.
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        // The scale is pixels per grid unit, so a side of 48 on a grid of 24 gives 2.
        drawing_(*painter, side / grid_);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new QPixmap holds undefined pixels, and the drawings leave parts of the square
        // uncovered.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    // The copy takes the drawing with its captured values, so a cloned tray frame keeps its own
    // sweep.
    QIconEngine* clone() const override { return new PaintedIcon(drawing_, grid_); }

  private:
    Drawing drawing_;
    double grid_;
};

const QColor kPaper(255, 252, 240);
const QColor kOutline(80, 80, 80);
const QColor kMarkRed(211, 47, 47);
const QColor kMarkBlue(25, 118, 210);

// Turns grid coordinates into painter coordinates; lengths such as radii and pen widths are
// multiplied by `s` separately.
QPointF P(double x, double y, double s) {
    return {x * s, y * s};
}

// A page with a folded corner and a calendar on it: a red head with two
// rings and a grid of days, one marked red (new items) and one blue (read).
void DrawProgram(QPainter& p, double s, double sweep) {
    QPainterPath page;
    page.moveTo(P(5, 2, s));
    page.lineTo(P(21, 2, s));
    page.lineTo(P(27, 8, s));
    page.lineTo(P(27, 30, s));
    page.lineTo(P(5, 30, s));
    page.closeSubpath();
    p.setPen(QPen(kOutline, 1.2 * s, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({P(21, 2, s), P(21, 8, s), P(27, 8, s)}));
    p.setPen(Qt::NoPen);
    p.setBrush(kMarkRed);
    p.drawRoundedRect(QRectF(P(8, 11, s), P(24, 15, s)), 1 * s, 1 * s);
    p.setBrush(kOutline);
    p.drawEllipse(P(12, 11, s), 1.1 * s, 1.1 * s);
    p.drawEllipse(P(20, 11, s), 1.1 * s, 1.1 * s);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // Cells are 3 units wide at a step of 4, leaving a gap of 1. The last column ends at
            // 8.5 + 12 + 3 = 23.5 and the last row at 17 + 8 + 3 = 28, both inside the page.
            const QRectF day(P(8.5 + col * 4, 17 + row * 4, s), QSizeF(3 * s, 3 * s));
            const bool red = row == 1 && col == 2;
            const bool blue = row == 0 && col == 1;
            p.setBrush(red ? kMarkRed : blue ? kMarkBlue : QColor(190, 190, 190));
            p.drawRect(day);
        }
    // A sweep of 0 means the plain program icon, without the arc.
    if (sweep > 0) {
        p.setPen(QPen(kMarkBlue, 2.5 * s, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
        // arc is always a quarter circle, and subtracting the sweep moves it clockwise: 0.25
        // starts it at 0 degrees and covers the top right quarter, 0.5 starts it at -90 and covers
        // the bottom right.
        p.drawArc(QRectF(P(2, 2, s), P(30, 30, s)), int(90 * 16 - sweep * 360 * 16), 90 * 16);
    }
}

// The QIcon takes ownership of the engine, so nobody else deletes it.
QIcon Painted(Drawing drawing, double grid) {
    return QIcon(new PaintedIcon(std::move(drawing), grid));
}

// The line colour of the tool icons: the palette's text, so they read on a
// dark desktop as on a light one.
QColor Ink() {
    return QApplication::palette().color(QPalette::WindowText);
}

// The width is in grid units. The colour is read at the time of the call, which for the drawings
// is each time they are painted.
QPen InkPen(double s, double width = 2.0) {
    return QPen(Ink(), width * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A green plus centred on (x, y), its arms reaching 3.5 units each way; it replaces the painter's
// pen, so callers draw it last.
void DrawPlus(QPainter& p, double s, double x, double y) {
    p.setPen(QPen(QColor(46, 125, 50), 2.2 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(P(x - 3.5, y, s), P(x + 3.5, y, s));
    p.drawLine(P(x, y - 3.5, s), P(x, y + 3.5, s));
}

// Our drawings of the freedesktop names the window uses, on a 24 unit grid.
const std::map<QString, Drawing>& ToolDrawings() {
    // Built once, on first use. The entries are functions rather than finished pictures, so Ink is
    // asked again at every painting and a changed palette shows.
    static const std::map<QString, Drawing> drawings = {
        {"media-playback-start",
         [](QPainter& p, double s) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(46, 125, 50));
             p.drawPolygon(QPolygonF({P(6, 3, s), P(20, 12, s), P(6, 21, s)}));
         }},
        {"media-playback-stop",
         [](QPainter& p, double s) {
             p.setPen(Qt::NoPen);
             p.setBrush(kMarkRed);
             p.drawRoundedRect(QRectF(P(5, 5, s), P(19, 19, s)), 1.5 * s, 1.5 * s);
         }},
        {"bookmark-new",
         [](QPainter& p, double s) {
             p.setPen(InkPen(s, 1.6));
             p.setBrush(QColor(255, 193, 7));
             p.drawPolygon(
                 QPolygonF({P(4, 2, s), P(14, 2, s), P(14, 21, s), P(9, 16, s), P(4, 21, s)}));
             DrawPlus(p, s, 18.5, 17.5);
         }},
        {"application-rss+xml",
         [](QPainter& p, double s) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(239, 108, 0));
             p.drawRoundedRect(QRectF(P(2, 2, s), P(22, 22, s)), 4 * s, 4 * s);
             p.setBrush(Qt::white);
             p.drawEllipse(P(7, 17, s), 2 * s, 2 * s);
             p.setPen(QPen(Qt::white, 2.4 * s, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             // Both arcs are centred on the dot at (7, 17): the box from (-1, 9) with side 16
             // gives radius 8, the one from (-7, 3) with side 28 gives radius 14. Each runs from
             // three o'clock up to twelve.
             p.drawArc(QRectF(P(-1, 9, s), QSizeF(16 * s, 16 * s)), 0, 90 * 16);
             p.drawArc(QRectF(P(-7, 3, s), QSizeF(28 * s, 28 * s)), 0, 90 * 16);
         }},
        {"preferences-system",
         [](QPainter& p, double s) {
             p.setPen(Qt::NoPen);
             p.setBrush(Ink());
             // The origin moves to the centre so that rotate turns the teeth around it. Eight
             // turns of 45 degrees make a full circle, so the axes are straight again when the
             // origin is moved back.
             p.translate(P(12, 12, s));
             for (int tooth = 0; tooth < 8; ++tooth) {
                 p.drawRoundedRect(QRectF(-1.8 * s, -10 * s, 3.6 * s, 6 * s), 0.8 * s, 0.8 * s);
                 p.rotate(45);
             }
             // A path fills by the odd-even rule unless told otherwise, so the inner circle
             // becomes a hole. The teeth reach inwards only to radius 4 and leave that hole of
             // radius 3 open.
             QPainterPath ring;
             ring.addEllipse(QPointF(0, 0), 7 * s, 7 * s);
             ring.addEllipse(QPointF(0, 0), 3 * s, 3 * s);
             p.drawPath(ring);
             p.translate(-P(12, 12, s));
         }},
        {"help-hint",
         [](QPainter& p, double s) {
             p.setPen(InkPen(s, 1.4));
             p.setBrush(QColor(255, 213, 79));
             p.drawEllipse(P(12, 9.5, s), 6.5 * s, 6.5 * s);
             p.setBrush(Qt::NoBrush);
             p.setPen(InkPen(s, 2));
             p.drawLine(P(9.5, 18.5, s), P(14.5, 18.5, s));
             p.drawLine(P(10.5, 21.5, s), P(13.5, 21.5, s));
         }},
        {"application-exit",
         [](QPainter& p, double s) {
             p.setPen(InkPen(s, 2.2));
             p.setBrush(Qt::NoBrush);
             // Starting at 120 degrees and running 300 counterclockwise, the arc ends at 60, which
             // leaves a gap at the top for the red stroke.
             p.drawArc(QRectF(P(4, 4.5, s), P(20, 20.5, s)), 120 * 16, 300 * 16);
             p.setPen(QPen(kMarkRed, 2.4 * s, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(P(12, 2.5, s), P(12, 11, s));
         }},
        {"folder-new",
         [](QPainter& p, double s) {
             p.setPen(InkPen(s, 1.4));
             p.setBrush(QColor(255, 202, 40));
             p.drawPolygon(QPolygonF(
                 {P(2, 5, s), P(9, 5, s), P(11, 7, s), P(20, 7, s), P(20, 19, s), P(2, 19, s)}));
             DrawPlus(p, s, 18, 17.5);
         }},
        {"document-edit",
         [](QPainter& p, double s) {
             p.setPen(InkPen(s, 1.4));
             p.setBrush(kPaper);
             p.drawRect(QRectF(P(4, 2, s), P(16, 21, s)));
             p.setBrush(QColor(255, 167, 38));
             p.drawPolygon(
                 QPolygonF({P(19, 5, s), P(22, 8, s), P(12, 18, s), P(8, 19, s), P(9, 15, s)}));
         }},
        {"edit-delete",
         [](QPainter& p, double s) {
             p.setPen(QPen(kMarkRed, 3 * s, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(P(5, 5, s), P(19, 19, s));
             p.drawLine(P(19, 5, s), P(5, 19, s));
         }},
        {"help-about",
         [](QPainter& p, double s) {
             p.setPen(Qt::NoPen);
             p.setBrush(kMarkBlue);
             p.drawEllipse(P(12, 12, s), 10 * s, 10 * s);
             p.setBrush(Qt::white);
             p.drawEllipse(P(12, 7, s), 1.6 * s, 1.6 * s);
             p.drawRoundedRect(QRectF(P(10.5, 10, s), P(13.5, 18, s)), 1 * s, 1 * s);
         }},
    };
    return drawings;
}

}  // namespace

QIcon ProgramIcon() {
    return Painted([](QPainter& p, double s) { DrawProgram(p, s, 0); }, 32);
}

QIcon TrayFrame(int frame) {
    // The second modulo brings negative frames into range, as % keeps the sign: -1 gives -1, then
    // 7, and 7 stays 7.
    const int f = ((frame % kTrayFrames) + kTrayFrames) % kTrayFrames;
    // Counting from f + 1 gives 1/8 up to 1, never the 0 that would leave out the arc.
    const double sweep = double(f + 1) / kTrayFrames;
    // The sweep is captured by value because the icon is painted after this function has returned.
    return Painted([sweep](QPainter& p, double s) { DrawProgram(p, s, sweep); }, 32);
}

QPixmap ProgramLogo(int height) {
    return ProgramIcon().pixmap(QSize(height, height));
}

QIcon OwnToolIcon(const QString& themeName) {
    const auto& drawings = ToolDrawings();
    const auto found = drawings.find(themeName);
    // A null icon tells ToolIcon to go on to the style's picture.
    if (found == drawings.end()) return {};
    return Painted(found->second, 24);
}

// The choices are prepared in reverse order: our drawing or the style's picture is made first,
// then handed to fromTheme, which returns it only when the theme lacks the name.
QIcon ToolIcon(const char* themeName, int standardPixmap) {
    QIcon fallback = OwnToolIcon(QString::fromLatin1(themeName));
    if (fallback.isNull())
        fallback = QApplication::style()->standardIcon(
            static_cast<QStyle::StandardPixmap>(standardPixmap));
    return QIcon::fromTheme(themeName, fallback);
}

}  // namespace pw
