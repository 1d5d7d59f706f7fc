// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/settings_store.h"

#include "core/app/error_log.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

// Path settings use "/" (a backslash from an older store reads as one), are
// never empty and always end with "/".
std::string NormalizedPathSetting(const std::string& stored, const char* defaultValue) {
    // The default also covers a row that exists but comes out empty. GetSettingString falls back
    // only when there is no row at all, so a stored empty path gets this far.
    const std::string path = PathSettingValue(stored);
    return path.empty() ? defaultValue : path;
}

// Flags live in General as integers, and any nonzero number reads as yes: 1, 2 and -1 all give
// true. A missing row gives the default by way of the 1 or 0 passed along.
bool YesNo(TDM& dm, const char* key, bool defaultValue) {
    return dm.GetSettingInt(key, defaultValue ? 1 : 0) != 0;
}

}  // namespace

// Fills the settings object that dm already refers to, one query for each key. The keys must stay
// the same as in SaveSettings: a key spelled differently there would be written to one row and
// read from another, and its setting would fall back to the default on each load. Upper and lower
// case do not matter, since TDM folds the keys.
void LoadSettings(TDM& dm, WindowPlacement& placement, const SecretBox& box) {
    GlobalSettings& s = dm.Settings();

    s.Threads = dm.GetSettingInt("Threads", 1);

    // The default is passed twice for two different cases: the inner one answers for a missing
    // row, the outer one for a row whose path turns out empty.
    s.FeaturePathName = NormalizedPathSetting(
        dm.GetSettingString("FeaturePathName", kDefaultFeaturePathName), kDefaultFeaturePathName);
    s.SupportPathName = NormalizedPathSetting(
        dm.GetSettingString("SupportPathName", kDefaultSupportPathName), kDefaultSupportPathName);
    s.TemplatePathName =
        NormalizedPathSetting(dm.GetSettingString("TemplatePathName", kDefaultTemplatePathName),
                              kDefaultTemplatePathName);

    s.TemplateName = dm.GetSettingString("TemplateName", "");
    s.DateFormat = dm.GetSettingString("DateFormat", kDefaultDateFormat);

    // An emptied server setting means the built-in server, the same as a missing row. The test
    // comes before ServerSettingValue, so that function is not asked to make sense of an empty
    // text.
    const std::string server = dm.GetSettingString("FeatureServer", BuiltInFeatureServer());
    s.FeatureServer = server.empty() ? BuiltInFeatureServer() : ServerSettingValue(server);

    s.UserAgent = dm.GetSettingString("UserAgent", kDefaultUserAgent);
    s.CompletedSound = dm.GetSettingString("CompletedSound", kDefaultCompletedSound);

    s.LastUpdate = dm.GetSettingInt("LastUpdate", 0);

    s.SkipIE5Warning = YesNo(dm, "SkipIE5Warning", false);
    s.MinimizeToTray = YesNo(dm, "MinimizeToTray", false);
    s.ImportGroupNames = YesNo(dm, "ImportGroupNames", true);
    s.Filter = dm.GetSettingInt("Filter", 1);
    s.ShowTip = YesNo(dm, "ShowTip", true);
    s.AutoStartDownload = YesNo(dm, "AutoStartDownload", true);
    s.AutoStartUpdate = YesNo(dm, "AutoStartUpdate", true);
    s.IgnoreOnlineTest = YesNo(dm, "IgnoreOnlineTest", false);
    s.RanWizard = YesNo(dm, "RanWizard", false);

    s.LastShownTip = dm.GetSettingInt("LastShownTip", 0);
    s.LastSystemMessage = dm.GetSettingInt("LastSystemMessage", 0);
    s.AutoRefresh = YesNo(dm, "AutoRefresh", true);
    s.NotifyNewItems = YesNo(dm, "NotifyNewItems", true);
    s.LoadRemoteImages = YesNo(dm, "LoadRemoteImages", true);
    s.RSS_TTL = dm.GetSettingInt("RSS_TTL", 60);
    s.TimeIntervals = dm.GetSettingInt("TimeIntervals", 60);

    s.ProxyActive = YesNo(dm, "ProxyActive", false);
    s.ProxyAuthentication = YesNo(dm, "ProxyAuthentication", false);
    s.ProxyUsername = dm.GetSettingString("ProxyUsername", "");
    std::string error;
    // A value without the prefix passes through as clear text, so a password once stored plain
    // still loads and the next SaveSettings writes it in protected form. When Reveal fails it
    // leaves ProxyPassword empty, and loading goes on with the remaining settings.
    if (!box.Reveal(dm.GetSettingString("ProxyPassword", ""), s.ProxyPassword, error)) {
        dm.Log("The stored proxy password cannot be read: " + error, kLogError, PW_HERE);
    }
    s.ProxyServer = dm.GetSettingString("ProxyServer", "");
    s.ProxyPort = dm.GetSettingInt("ProxyPort", 0);

    // A limit that is not a sensible number keeps its default.
    auto limit = [&dm](const char* key, int32_t defaultValue) {
        const int32_t value = dm.GetSettingInt(key, defaultValue);
        // Both ends of the range are allowed. A value outside it is replaced by the default and
        // not moved to the nearest bound: a stored 0 or -5 gives defaultValue, not 1. The next
        // SaveSettings then writes that default over the bad value.
        return value >= 1 && value <= kMaxLimitSetting ? value : defaultValue;
    };
    s.MAX_DOWNLOAD_MB = limit("MAX_DOWNLOAD_MB", kDefaultMaxDownloadMB);
    s.REQUEST_TIMEOUT = limit("REQUEST_TIMEOUT", kDefaultRequestTimeout);
    s.MAX_REQUESTS = limit("MAX_REQUESTS", kDefaultMaxRequests);
    s.MAX_TEXT_MB = limit("MAX_TEXT_MB", kDefaultMaxTextMB);
    s.MAX_SCRIPT_MB = limit("MAX_SCRIPT_MB", kDefaultMaxScriptMB);
    s.MAX_LOG_LINES = limit("MAX_LOG_LINES", kDefaultMaxLogLines);

    // Each key falls back to the member's own current value, so a key that was never stored leaves
    // the window's value as it is. The five fall back separately: a store with only MW_Width
    // changes only the width.
    placement.Height = dm.GetSettingInt("MW_Height", placement.Height);
    placement.Width = dm.GetSettingInt("MW_Width", placement.Width);
    placement.Top = dm.GetSettingInt("MW_Top", placement.Top);
    placement.Left = dm.GetSettingInt("MW_Left", placement.Left);
    placement.TabSize = dm.GetSettingInt("MW_TabSize", placement.TabSize);

    s.DatabaseVersion = dm.GetSettingInt("DatabaseVersion", 0);
    // A store without a version, or with 0 or a negative one, counts as version 1, and that is
    // what SaveSettings writes back.
    if (s.DatabaseVersion < 1) s.DatabaseVersion = 1;
}

// Works in two stages: the password is turned into its protected form, then all keys are written
// inside one batch. If a setter throws, the batch is destroyed without Commit and General keeps
// its former values. The settings object itself is only read.
void SaveSettings(TDM& dm, const WindowPlacement& placement, const SecretBox& box) {
    const GlobalSettings& s = dm.Settings();

    // Protect first, so that no transaction waits on the key file.
    std::string storedPassword;
    // Stays true when there is no password, so the empty storedPassword is written and clears the
    // stored one. Only a failed Protect turns it false.
    bool passwordReady = true;
    if (!s.ProxyPassword.empty()) {
        std::string error;
        // Fails for a secret of more than 62 bytes or when the key cannot be had; the other
        // settings are still saved. SetSettingString cuts values at kSettingValueSize, and a cut
        // protected form could not be opened again, so the whole form has to fit there.
        passwordReady = box.Protect(s.ProxyPassword, storedPassword, error);
        if (!passwordReady) {
            dm.Log("The proxy password was not saved: " + error, kLogError, PW_HERE);
        }
    }

    // Without the batch each setter below would be a transaction of its own, with its own commit
    // to disk, and a failure halfway would leave old and new settings mixed.
    TDM::Batch batch(dm);
    dm.SetSettingInt("Threads", s.Threads);
    dm.SetSettingString("FeaturePathName", s.FeaturePathName);
    dm.SetSettingString("SupportPathName", s.SupportPathName);
    dm.SetSettingString("TemplatePathName", s.TemplatePathName);
    dm.SetSettingString("TemplateName", s.TemplateName);
    dm.SetSettingString("DateFormat", s.DateFormat);
    dm.SetSettingString("FeatureServer", s.FeatureServer);
    dm.SetSettingString("UserAgent", s.UserAgent);
    dm.SetSettingString("CompletedSound", s.CompletedSound);
    dm.SetSettingInt("LastUpdate", s.LastUpdate);
    dm.SetSettingInt("SkipIE5Warning", s.SkipIE5Warning);
    dm.SetSettingInt("MinimizeToTray", s.MinimizeToTray);
    dm.SetSettingInt("ImportGroupNames", s.ImportGroupNames);
    dm.SetSettingInt("DatabaseVersion", s.DatabaseVersion);
    dm.SetSettingInt("AutoRefresh", s.AutoRefresh);
    dm.SetSettingInt("NotifyNewItems", s.NotifyNewItems);
    dm.SetSettingInt("LoadRemoteImages", s.LoadRemoteImages);
    dm.SetSettingInt("RSS_TTL", s.RSS_TTL);
    dm.SetSettingInt("TimeIntervals", s.TimeIntervals);
    dm.SetSettingInt("Filter", s.Filter);
    dm.SetSettingInt("ShowTip", s.ShowTip);
    dm.SetSettingInt("AutoStartDownload", s.AutoStartDownload);
    dm.SetSettingInt("AutoStartUpdate", s.AutoStartUpdate);
    dm.SetSettingInt("IgnoreOnlineTest", s.IgnoreOnlineTest);
    dm.SetSettingInt("RanWizard", s.RanWizard);
    dm.SetSettingInt("LastShownTip", s.LastShownTip);
    dm.SetSettingInt("LastSystemMessage", s.LastSystemMessage);
    dm.SetSettingInt("ProxyActive", s.ProxyActive);
    dm.SetSettingInt("ProxyAuthentication", s.ProxyAuthentication);
    dm.SetSettingString("ProxyUsername", s.ProxyUsername);
    // A password that could not be protected keeps whatever was stored before.
    if (passwordReady) dm.SetSettingString("ProxyPassword", storedPassword);
    dm.SetSettingString("ProxyServer", s.ProxyServer);
    dm.SetSettingInt("ProxyPort", s.ProxyPort);
    dm.SetSettingInt("MAX_DOWNLOAD_MB", s.MAX_DOWNLOAD_MB);
    dm.SetSettingInt("REQUEST_TIMEOUT", s.REQUEST_TIMEOUT);
    dm.SetSettingInt("MAX_REQUESTS", s.MAX_REQUESTS);
    dm.SetSettingInt("MAX_TEXT_MB", s.MAX_TEXT_MB);
    dm.SetSettingInt("MAX_SCRIPT_MB", s.MAX_SCRIPT_MB);
    dm.SetSettingInt("MAX_LOG_LINES", s.MAX_LOG_LINES);
    // A placement without a size is none (a home the window never saved):
    // it leaves the stored one alone rather than store a window of nothing.
    if (HasPlacement(placement)) {
        dm.SetSettingInt("MW_Height", placement.Height);
        dm.SetSettingInt("MW_Width", placement.Width);
        dm.SetSettingInt("MW_Top", placement.Top);
        dm.SetSettingInt("MW_Left", placement.Left);
        dm.SetSettingInt("MW_TabSize", placement.TabSize);
    }
    // Nothing above lasts until this succeeds. If the caller already has a transaction open, the
    // batch is a savepoint in it, and the settings become final only when that outer transaction
    // commits.
    batch.Commit();
}

}  // namespace pw
