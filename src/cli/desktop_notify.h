// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pw::cli {

// Asks the freedesktop notification service on the session bus to show one
// notification. Without a session bus or the service it does nothing and
// says nothing: cron and services usually have neither. Waits at most a few
// seconds for the answer.
void SendDesktopNotification(const std::string& summary, const std::string& body);

}  // namespace pw::cli
