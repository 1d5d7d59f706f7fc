// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace pw {

class CommandRegistry;

// The tray icon while the window is hidden to the tray, with its menu (the
// run's state on the first line, then the tray's commands), the hint and
// the animation a run shows. Without a system tray there is no icon; the
// menu, the hint and the status line still follow the run.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    TrayIcon(QWidget* window, CommandRegistry& commands);

    // Null without a system tray.
    QSystemTrayIcon* Icon() const { return icon_; }
    void Show();
    void Hide();
    // The window goes: no more frames, no icon left behind.
    void Stop();

    void SetHint(const QString& hint);
    const QString& Hint() const { return hint_; }
    // The first line of the menu.
    void SetStatus(const QString& caption);
    QString StatusCaption() const;
    void SetAnimated(bool animated);
    bool Animated() const { return animated_; }

  signals:
    // A double click on the icon.
    void RestoreRequested();

  private:
    void NextFrame();

    QMenu* menu_ = nullptr;
    QAction* status_ = nullptr;
    QSystemTrayIcon* icon_ = nullptr;
    QTimer timer_;
    int frame_ = 0;
    bool animated_ = false;
    QString hint_;
};

}  // namespace pw
