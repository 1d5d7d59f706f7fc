// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/base/day.h"
#include "core/engine/http_client.h"
#include "core/storage/global_settings.h"

namespace pw {

// The path of the server's scripts when none is given.
constexpr const char* kDefaultWebScriptPath = "/pw/";

// One exchange with the program's server: two login requests that yield a
// login id, then one posted request whose answer TLWXMLParser reads. Runs on
// the main thread and blocks it; the status label shows each step.
//
//   LWXMLUpdate update(settings.FeatureServer, "");
//   update.Machine = ...; update.Version = ...; update.Request = ...;
//   int result = update.Update(showStatus);   // 1, 0, -1, -2
class LWXMLUpdate {
  public:
    // Sets a label's text and lets the window paint it. May be empty.
    using StatusFn = std::function<void(const std::string& text)>;

    // Result codes of Update.
    static constexpr int kUpdated = 1;
    static constexpr int kFailed = 0;
    static constexpr int kLoginFailed = -1;
    static constexpr int kPostFailed = -2;

    // An empty base address means the built-in server; an empty script path
    // means "/pw/". The settings give the proxy and receive a new user agent.
    LWXMLUpdate(const std::string& baseAddress, const std::string& scriptPath,
                GlobalSettings& settings);
    ~LWXMLUpdate();
    LWXMLUpdate(const LWXMLUpdate&) = delete;
    LWXMLUpdate& operator=(const LWXMLUpdate&) = delete;

    // ---- Set before the exchange ----
    std::string WebSiteLocation;
    std::string WebScriptPath;
    std::string Machine = "DUMMY";
    std::string Version;
    std::string Request;
    std::string Subscription;
    // Also results: the newest version known to the server and where to get it.
    std::string NewVersion = "2.0.0.0";
    std::string VersionLocation;
    // When the object was made.
    DateTime UpdateTime;

    // ---- Results ----
    const std::string& LoginId() const { return loginId_; }
    const std::string& Command() const { return command_; }
    const std::string& Message() const { return message_; }
    const std::string& System_Messages() const { return systemMessages_; }
    int32_t System_Messages_Counter() const { return systemMessagesCounter_; }
    const std::string& Server() const { return server_; }
    const std::string& LockDownVersion() const { return lockDownVersion_; }
    // The body of the last login answer (kept when the login fails).
    const std::string& LastLoginBody() const { return lastBody_; }

    // Obtains LoginId: up to three attempts of the two steps. 1 on success,
    // 0 on failure (the reason is in the error log).
    int Login(const StatusFn& status);
    // Logs in, posts the request and reads the answer. kUpdated when the
    // answer was read without parse errors; kFailed when it had parse errors
    // (its values are kept) or something unexpected broke the exchange;
    // kLoginFailed; kPostFailed when the post did not answer 200.
    int Update(const StatusFn& status);

    // Bounds of every request (tests shorten them).
    void SetTimeouts(const HttpTimeouts& timeouts);

  private:
    int UpdateSteps(const StatusFn& status);
    std::unique_ptr<HttpClient> NewClient() const;

    GlobalSettings& settings_;
    std::unique_ptr<HttpClient> http_;
    HttpTimeouts timeouts_;
    std::string loginId_;
    std::string lastBody_;
    std::string command_;
    std::string message_;
    std::string systemMessages_;
    int32_t systemMessagesCounter_ = 0;
    std::string server_;
    std::string lockDownVersion_ = "1.0.0.0";
};

// The address of the server's download page on the built-in server.
std::string BuiltInDownloadPage();

// The login id as it may stand in a query: bytes that cannot appear in an
// address (control characters, blanks, bytes above 127 and a few marks) are
// percent-encoded, so an id with a trailing line break reaches the server
// with it instead of breaking the request.
std::string QueryValue(const std::string& value);

}  // namespace pw
