// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's placement: restored from the settings at start, saved
// with them on exit, and put back to the first size by "&Reset Windows".
#include <QGuiApplication>
#include <QRect>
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

QRect AvailableArea() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

}  // namespace

QSize TPWMainScreen::FirstSize() const {
    const QRect area = AvailableArea();
    // Two thirds of the screen, but never below what the window's parts need
    // nor beyond the screen.
    const QSize hint = minimumSizeHint();
    const int width = std::max(area.width() * 2 / 3, hint.width());
    const int height = std::max(area.height() * 2 / 3, hint.height());
    return {std::min(width, area.width()), std::min(height, area.height())};
}

int TPWMainScreen::SmallestTabSize() const {
    // The tab bar shows every caption whole (no scroll arrows, no eliding),
    // so its hint is the width of all four.
    return boxControl_->minimumSizeHint().width();
}

int TPWMainScreen::FittingTabSize(int wanted, int windowWidth) const {
    const int smallest = SmallestTabSize();
    const int largest = std::max(smallest, windowWidth - kSmallestViewerWidth);
    return std::clamp(wanted, smallest, largest);
}

void TPWMainScreen::SetTabSize(int width) {
    tabSize_ = width;
    const int total = std::max(splitter_->width(), this->width());
    splitter_->setSizes({std::max(0, total - tabSize_), tabSize_});
}

void TPWMainScreen::RestoreSettings() {
    WindowPlacement placement;
    const QSize first = FirstSize();
    placement.Width = first.width();
    placement.Height = first.height();
    const QRect area = AvailableArea();
    placement.Left = area.left() + (area.width() - first.width()) / 2;
    placement.Top = area.top() + (area.height() - first.height()) / 2;
    placement.TabSize = std::max(kDefaultTabSize, SmallestTabSize());
    LoadSettings(*dm_, placement);
    TheSettings().LockedDown = false;
    ApplyPlacement(placement);
    if (dm_->GetSettingInt(kStateKey, 0) == 1) setWindowState(windowState() | Qt::WindowMaximized);
}

void TPWMainScreen::SaveSettingsOnExit() {
    // An open tip window hands its "Always show" choice over first.
    if (TTipOfTheDay* tip = TipWindow()) tip->close();
    try {
        WindowPlacement placement = CurrentPlacement();
        // A Wayland client never learns where its window is (pos() stays 0,0):
        // the place saved in an X11 session is kept rather than overwritten.
        if (QGuiApplication::platformName().startsWith("wayland")) {
            placement.Left = dm_->GetSettingInt("MW_Left", placement.Left);
            placement.Top = dm_->GetSettingInt("MW_Top", placement.Top);
        }
        SaveSettings(*dm_, placement);
        dm_->SetSettingInt(kStateKey, isMaximized() ? 1 : 0);
    } catch (const std::exception& e) {
        LogLineTo(std::string("Could not save the settings: ") + e.what(), kLogError, PW_HERE);
    }
}

void TPWMainScreen::ApplyPlacement(WindowPlacement placement) {
    const QRect area = AvailableArea();
    // No stored size (a home the window never saved) opens centred at the
    // first size.
    const bool none = !HasPlacement(placement);
    if (none || placement.Width < kSmallestSize.width() ||
        placement.Height < kSmallestSize.height()) {
        const QSize first = FirstSize();
        placement.Width = first.width();
        placement.Height = first.height();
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
    // A place that leaves part of the window off the screen (saved at another
    // scale or resolution) moves just far enough to show it whole.
    const QSize shown = size();
    placement.Left =
        std::max(area.left(), std::min(placement.Left, area.right() + 1 - shown.width()));
    placement.Top =
        std::max(area.top(), std::min(placement.Top, area.bottom() + 1 - shown.height()));
    move(placement.Left, placement.Top);
    SetTabSize(FittingTabSize(placement.TabSize, placement.Width));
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
    resize(FirstSize());
    SetTabSize(FittingTabSize(kDefaultTabSize, width()));
}

}  // namespace pw
