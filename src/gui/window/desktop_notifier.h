// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QSystemTrayIcon;

namespace pw {

// One desktop notification at a time through the freedesktop notification
// service on the session bus; without that service, the tray's message
// where a tray is shown; else nothing. Clicking the notification (its
// default action) raises Clicked.
class DesktopNotifier : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    DesktopNotifier(QSystemTrayIcon* tray, QObject* parent);

    // `markupBody` is escaped for services that read markup; the tray shows
    // `plainBody`. Never waits for the service.
    void Show(const QString& summary, const QString& markupBody, const QString& plainBody);

  signals:
    void Clicked();

  private slots:
    void OnActionInvoked(uint id, const QString& action);

  private:
    QSystemTrayIcon* tray_;
    QSet<uint> sent_;  // ids the service gave our notifications
};

}  // namespace pw
