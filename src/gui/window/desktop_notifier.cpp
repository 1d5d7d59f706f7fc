// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace pw {

// Sends a notification over the session bus when the notification service is registered there, and
// otherwise through a visible tray icon. The constructor subscribes to the service's action
// signal; Show records the id from each valid reply in sent_, and OnActionInvoked checks that set
// before raising Clicked.
DesktopNotifier::DesktopNotifier(QSystemTrayIcon* tray, QObject* parent)
    : QObject(parent), tray_(tray) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(kService, kPath, kInterface, "ActionInvoked", this,
                    SLOT(OnActionInvoked(uint, QString)));
    }
}

void DesktopNotifier::Show(const QString& summary, const QString& markupBody,
                           const QString& plainBody) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() &&
        bus.interface()->isServiceRegistered(kService).value()) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
        // The casts fix the D-Bus argument types to uint32 and int32; -1 leaves the timeout to the
        // service. Actions come as key and label pairs, and OnActionInvoked compares the key
        // "default".
        call << QString("Pagewren") << uint(0) << QString("pagewren") << summary << markupBody
             << QStringList{"default", tr("Show")} << QVariantMap{} << int(-1);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* w) {
                    QDBusPendingReply<uint> reply = *w;
                    // An error reply carries no id, so nothing is recorded.
                    if (reply.isValid()) sent_.insert(reply.value());
                    w->deleteLater();
                });
        return;
    }
    if (tray_ && tray_->isVisible() && QSystemTrayIcon::supportsMessages()) {
        // Without UniqueConnection, a third tray message would make one click raise Clicked three
        // times.
        connect(tray_, &QSystemTrayIcon::messageClicked, this, &DesktopNotifier::Clicked,
                Qt::UniqueConnection);
        tray_->showMessage(summary, plainBody);
    }
}

void DesktopNotifier::OnActionInvoked(uint id, const QString& action) {
    // The signal also reports actions on other programs' notifications, hence the id check.
    if (action == "default" && sent_.contains(id)) emit Clicked();
}

}  // namespace pw
