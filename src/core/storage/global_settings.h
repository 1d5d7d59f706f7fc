// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/base/day.h"

namespace pw {

// Setting defaults. Path settings are relative to the home folder (the
// current folder) unless they begin with "/", and always end with "/".
constexpr const char* kDefaultFeaturePathName = "Content/%TITLE%/";
constexpr const char* kDefaultSupportPathName = "Support/";
constexpr const char* kDefaultTemplatePathName = "Templates/";
constexpr const char* kDefaultUserAgent = "Mozilla/3.0 (compatible; Pagewren)";
constexpr const char* kDefaultDateFormat = "m/d/yy";
constexpr const char* kDefaultCompletedSound = "feature.wav";
constexpr int32_t kDefaultMaxDownloadMB = 64;
constexpr int32_t kDefaultRequestTimeout = 300;
constexpr int32_t kDefaultMaxRequests = 500;
constexpr int32_t kDefaultMaxTextMB = 64;
constexpr int32_t kDefaultMaxScriptMB = 256;
constexpr int32_t kDefaultMaxLogLines = 1000;
// The largest value a limit setting takes.
constexpr int32_t kMaxLimitSetting = 1000000;

// The default server address, without a trailing "/": the installation's
// "FeatureServer=" in the defaults file, else the build setting, else empty
// (no server: the automatic update checks are skipped).
std::string BuiltInFeatureServer();
// The installation's server address from a defaults file; empty when the
// file or the key is missing.
std::string InstalledFeatureServer(const std::string& defaultsFile);

// A path setting as stored: backslashes read as "/", a trailing "/" added.
// An empty text stays empty (the caller decides what empty means).
std::string PathSettingValue(const std::string& text);
// A server address as stored: one trailing "/" removed.
std::string ServerSettingValue(const std::string& text);

// The one in-memory record of all settings. Loaded from the table General by
// LoadSettings and written back by SaveSettings; the fields start at their
// defaults so a record used before loading is still sound.
struct GlobalSettings {
    std::string FeatureServer = BuiltInFeatureServer();
    std::string DataPath;  // not stored
    std::string TemplatePathName = kDefaultTemplatePathName;
    std::string TemplateName;
    int32_t DatabaseVersion = 1;
    int32_t Filter = 1;  // 0 none, 1 Fade, 2 Dissolve, 3 Wipe
    std::string SupportPathName = kDefaultSupportPathName;
    std::string FeaturePathName = kDefaultFeaturePathName;
    std::string UserAgent = kDefaultUserAgent;
    std::string DateFormat = kDefaultDateFormat;
    std::string CompletedSound = kDefaultCompletedSound;
    DayNumber LastUpdate = 0;
    bool ShowTip = true;
    bool AutoStartDownload = true;
    bool AutoStartUpdate = true;
    bool IgnoreOnlineTest = false;
    bool RanWizard = false;
    bool ImportGroupNames = true;
    bool SkipIE5Warning = false;
    bool MinimizeToTray = false;
    int32_t IEVersion = 60;   // not stored: the embedded view supports capture
    bool LockedDown = false;  // not stored
    bool FeedSeen = false;    // not stored; set by NextDueContent
    int32_t RSS_TTL = 60;
    bool AutoRefresh = true;
    bool NotifyNewItems = true;    // a desktop notification when a run brings items
    bool LoadRemoteImages = true;  // remote images of item pages load in the viewer
    int32_t TimeIntervals = 60;
    int32_t Threads = 1;
    int32_t LastShownTip = 0;
    int32_t LastSystemMessage = 0;
    bool ProxyActive = false;
    bool ProxyAuthentication = false;
    std::string ProxyUsername;
    std::string ProxyPassword;  // clear text in memory only
    std::string ProxyServer;
    int32_t ProxyPort = 0;
    // Limits on what one bookmark's script may cost; generous, so that only
    // a broken or hostile script meets them.
    int32_t MAX_DOWNLOAD_MB = kDefaultMaxDownloadMB;   // one answer, after decompression
    int32_t REQUEST_TIMEOUT = kDefaultRequestTimeout;  // seconds for one whole request
    int32_t MAX_REQUESTS = kDefaultMaxRequests;        // requests of one bookmark in a run
    int32_t MAX_TEXT_MB = kDefaultMaxTextMB;           // one text a script builds
    int32_t MAX_SCRIPT_MB = kDefaultMaxScriptMB;       // every live text of a script
    int32_t MAX_LOG_LINES = kDefaultMaxLogLines;       // log lines of one bookmark in a run
};

// The main window's placement, stored without a field of its own in
// GlobalSettings. LoadSettings reads each value with the current one as its
// default; the window applies the result.
struct WindowPlacement {
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t TabSize = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// A placement of zero width or height is none: the window opens centred at
// its first size, and saving it stores no placement.
inline bool HasPlacement(const WindowPlacement& p) {
    return p.Width > 0 && p.Height > 0;
}

// The program's record. Changed only on the main thread; worker threads read it.
GlobalSettings& TheSettings();

}  // namespace pw
