// The main window's placement: restored from the settings at start, saved
// with them on exit, and put back to the first size by "&Reset Windows".
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

#include "core/app/error_log.h"
#include "core/storage/settings_store.h"
#include "core/storage/tdm.h"
#include "gui/maintenance/tip_window.h"
#include "gui/window/main_screen.h"

namespace pw {

namespace {

// A saved size below this is taken for a broken setting.
constexpr QSize kSmallestSize{200, 150};

}  // namespace

void TPWMainScreen::RestoreSettings() {
    WindowPlacement placement;
    placement.Width = kDefaultSize.width();
    placement.Height = kDefaultSize.height();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        placement.Left = area.left() + (area.width() - kDefaultSize.width()) / 2;
        placement.Top = area.top() + (area.height() - kDefaultSize.height()) / 2;
    }
    placement.TabSize = kDefaultTabSize;
    LoadSettings(*dm_, placement);
    TheSettings().LockedDown = false;
    ApplyPlacement(placement);
}

void TPWMainScreen::SaveSettingsOnExit() {
    // An open tip window hands its "Always show" choice over first.
    if (TTipOfTheDay* tip = TipWindow()) tip->close();
    try {
        SaveSettings(*dm_, CurrentPlacement());
    } catch (const std::exception& e) {
        LogLineTo(std::string("Could not save the settings: ") + e.what(), kLogError, PW_HERE);
    }
}

void TPWMainScreen::ApplyPlacement(WindowPlacement placement) {
    QRect area(0, 0, 1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    // No stored size (a home the window never saved) opens centred at the
    // first size.
    const bool none = !HasPlacement(placement);
    if (none || placement.Width < kSmallestSize.width() ||
        placement.Height < kSmallestSize.height()) {
        placement.Width = kDefaultSize.width();
        placement.Height = kDefaultSize.height();
    }
    placement.Width = std::min<int>(placement.Width, std::max(area.width(), kSmallestSize.width()));
    placement.Height =
        std::min<int>(placement.Height, std::max(area.height(), kSmallestSize.height()));
    resize(placement.Width, placement.Height);
    // A place saved on a screen that is gone falls back to the centre.
    const QPoint centre(placement.Left + placement.Width / 2, placement.Top + placement.Height / 2);
    if (none || QGuiApplication::screenAt(centre) == nullptr) {
        placement.Left = area.left() + (area.width() - placement.Width) / 2;
        placement.Top = area.top() + (area.height() - placement.Height) / 2;
    }
    move(placement.Left, placement.Top);
    tabSize_ = placement.TabSize > 20 && placement.TabSize < placement.Width - 20
                   ? placement.TabSize
                   : kDefaultTabSize;
    splitter_->setSizes({std::max(0, placement.Width - tabSize_), tabSize_});
}

WindowPlacement TPWMainScreen::CurrentPlacement() const {
    WindowPlacement p;
    const bool normal =
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect normalRect = normal || normalGeometry().isEmpty() ? geometry() : normalGeometry();
    const QPoint topLeft = normal ? pos() : normalRect.topLeft();
    p.Left = topLeft.x();
    p.Top = topLeft.y();
    p.Width = normalRect.width();
    p.Height = normalRect.height();
    p.TabSize = tabSize_;
    return p;
}

void TPWMainScreen::ResetWindows() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) showNormal();
    resize(kDefaultSize);
    tabSize_ = kDefaultTabSize;
    splitter_->setSizes({std::max(0, width() - tabSize_), tabSize_});
}

}  // namespace pw
