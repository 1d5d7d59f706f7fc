// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maintenance/preferences.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/base/text.h"
#include "core/storage/secret_box.h"

namespace pw {

namespace {

// One refusal rule of a control: why its text cannot be stored, empty when it can.
struct ControlRule {
    const char* control;
    std::string PreferencesForm::*field;
    std::string (*check)(const std::string& text);
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A number of minutes from 1 up; text that is no number falls back to 60.
std::string CheckMinutes(const char* what, const std::string& text) {
    int32_t n = 0;
    if (TryParseInt(text, n) && n < 1)
        return std::string("The ") + what + " must be at least 1 minute, not " + Quoted(text);
    return {};
}

// A text that reads as a whole number, also one too long for an int.
bool LooksLikeWholeNumber(const std::string& text) {
    std::string t = Trim(text);
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.erase(0, 1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

const std::vector<ControlRule>& ControlRules() {
    static const std::vector<ControlRule> rules = {
        {"NumberThreads", &PreferencesForm::NumberThreads,
         [](const std::string& text) {
             int32_t n = 0;
             if (LooksLikeWholeNumber(text) && (!TryParseInt(text, n) || n < 0))
                 return "The number of download threads cannot be below 0, not " + Quoted(text);
             return std::string();
         }},
        {"RefreshTime", &PreferencesForm::RefreshTime,
         [](const std::string& text) { return CheckMinutes("refresh time", text); }},
        {"TTL", &PreferencesForm::TTL,
         [](const std::string& text) { return CheckMinutes("feed refresh time", text); }},
        {"ProxyPort", &PreferencesForm::ProxyPort,
         [](const std::string& text) {
             int32_t n = 0;
             if (LooksLikeWholeNumber(text) && (!TryParseInt(text, n) || n < 0 || n > 65535))
                 return "The proxy port must be from 1 to 65535 (0 for none), not " + Quoted(text);
             return std::string();
         }},
        {"ProxyPassword", &PreferencesForm::ProxyPassword,
         [](const std::string& text) {
             // The protected form must fit the stored setting.
             if (text.size() > SecretBox::kMaxSecretBytes)
                 return "The proxy password can be at most " +
                        std::to_string(SecretBox::kMaxSecretBytes) + " bytes long";
             return std::string();
         }},
    };
    return rules;
}

}  // namespace

std::vector<PreferenceProblem> CheckPreferences(const PreferencesForm& form,
                                                const PreferencesForm& filled) {
    std::vector<PreferenceProblem> problems;
    for (const ControlRule& rule : ControlRules()) {
        if (form.*rule.field == filled.*rule.field) continue;
        std::string why = rule.check(form.*rule.field);
        if (!why.empty()) problems.push_back({rule.control, rule.field, std::move(why)});
    }
    return problems;
}

PreferencesForm FillPreferences(const GlobalSettings& s) {
    PreferencesForm f;
    static_cast<ProxyForm&>(f) = FillProxyForm(s);
    f.TipOfTheDay = s.ShowTip;
    f.AutoStartUpdate = s.AutoStartUpdate;
    f.AutoStartBox = s.AutoStartDownload;
    f.IgnoreOnlineTest = s.IgnoreOnlineTest;
    f.Transitions = s.Filter > 0;
    f.TransitionName = s.Filter > 0 ? std::min(s.Filter - 1, 2) : 0;
    f.MinimizeToTray = s.MinimizeToTray;
    f.ImportGroupNames = s.ImportGroupNames;
    f.NumberThreads = std::to_string(s.Threads);
    f.FeatureFileName = s.FeaturePathName;
    f.SupportEdit = s.SupportPathName;
    f.ServerName = s.FeatureServer;
    f.UserAgent = s.UserAgent;
    f.SoundName = s.CompletedSound;
    f.RSSRefresh = s.AutoRefresh;
    f.NotifyNewItems = s.NotifyNewItems;
    f.LoadRemoteImages = s.LoadRemoteImages;
    f.RefreshTime = std::to_string(s.TimeIntervals);
    f.TTL = std::to_string(s.RSS_TTL);
    return f;
}

void AcceptPreferences(const PreferencesForm& f, GlobalSettings& s) {
    s.ShowTip = f.TipOfTheDay;
    s.AutoRefresh = f.RSSRefresh;
    s.NotifyNewItems = f.NotifyNewItems;
    s.LoadRemoteImages = f.LoadRemoteImages;
    s.TimeIntervals = ParseInt(f.RefreshTime, 60);
    s.RSS_TTL = ParseInt(f.TTL, 60);
    if (!f.FeatureFileName.empty()) s.FeaturePathName = PathSettingValue(f.FeatureFileName);
    if (!f.SupportEdit.empty()) s.SupportPathName = PathSettingValue(f.SupportEdit);
    if (!f.ServerName.empty()) s.FeatureServer = ServerSettingValue(f.ServerName);
    s.ImportGroupNames = f.ImportGroupNames;
    s.UserAgent = f.UserAgent;
    s.AutoStartDownload = f.AutoStartBox;
    s.CompletedSound = f.SoundName;
    s.MinimizeToTray = f.MinimizeToTray;
    s.Threads = ParseInt(f.NumberThreads, 1);
    if (s.Threads > 10) s.Threads = 10;
    s.Filter = f.Transitions ? std::clamp(f.TransitionName, 0, 2) + 1 : 0;
    s.AutoStartUpdate = f.AutoStartUpdate;
    s.IgnoreOnlineTest = f.IgnoreOnlineTest;
    AcceptProxyForm(f, s);
}

namespace {

// Where the substitution-code tail of a path setting starts: the first
// folder whose name holds a "%"; the text's end when there is none.
size_t PatternTailStart(const std::string& pattern) {
    const size_t code = pattern.find('%');
    if (code == std::string::npos) return pattern.size();
    const size_t slash = pattern.rfind('/', code);
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string PathPatternFolder(const std::string& pattern) {
    return pattern.substr(0, PatternTailStart(pattern));
}

std::string PathPatternWithFolder(const std::string& pattern, const std::string& folder) {
    if (folder.empty()) return pattern;
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base += '/';
    std::string result = base + pattern.substr(PatternTailStart(pattern));
    if (result.back() != '/') result += '/';
    return result;
}

namespace {

enum class Kind { Text, Integer, Limit, YesNo, Form, FormYesNo };

struct SettingKey {
    const char* key;
    Kind kind;
    std::function<std::string(const GlobalSettings&)> get;
    std::function<void(GlobalSettings&, const std::string&)>
        set;  // Text/Integer/YesNo: parsed value
    // Form keys: why the value cannot work; empty when it can.
    std::function<std::string(const GlobalSettings&, const std::string&)> refuse = {};
};

std::string YesNo(bool b) {
    return b ? "1" : "0";
}

// The stored settings in their save order; window placement keys belong to
// the window and are left out.
const std::vector<SettingKey>& Keys() {
    static const std::vector<SettingKey> keys = [] {
        std::vector<SettingKey> k;
        auto text = [&](const char* key, std::string GlobalSettings::*field) {
            k.push_back({key, Kind::Text, [field](const GlobalSettings& s) { return s.*field; },
                         [field](GlobalSettings& s, const std::string& v) { s.*field = v; }});
        };
        auto integer = [&](const char* key, int32_t GlobalSettings::*field) {
            k.push_back(
                {key, Kind::Integer,
                 [field](const GlobalSettings& s) { return std::to_string(s.*field); },
                 [field](GlobalSettings& s, const std::string& v) { s.*field = ParseInt(v, 0); }});
        };
        auto yesNo = [&](const char* key, bool GlobalSettings::*field) {
            k.push_back(
                {key, Kind::YesNo, [field](const GlobalSettings& s) { return YesNo(s.*field); },
                 [field](GlobalSettings& s, const std::string& v) { s.*field = v == "1"; }});
        };
        // A limit: a whole number from 1 up.
        auto limit = [&](const char* key, int32_t GlobalSettings::*field) {
            k.push_back(
                {key, Kind::Limit,
                 [field](const GlobalSettings& s) { return std::to_string(s.*field); },
                 [field](GlobalSettings& s, const std::string& v) { s.*field = ParseInt(v, 0); }});
        };
        // The keys the preferences dialog edits use its accept rules.
        auto formAs = [&](Kind kind, const char* key,
                          std::function<std::string(const GlobalSettings&)> get,
                          const std::function<void(PreferencesForm&, const std::string&)>& edit) {
            k.push_back({key, kind, std::move(get),
                         [edit](GlobalSettings& s, const std::string& v) {
                             PreferencesForm f = FillPreferences(s);
                             edit(f, v);
                             AcceptPreferences(f, s);
                         },
                         [edit](const GlobalSettings& s, const std::string& v) {
                             const PreferencesForm before = FillPreferences(s);
                             PreferencesForm after = before;
                             edit(after, v);
                             const std::vector<PreferenceProblem> problems =
                                 CheckPreferences(after, before);
                             return problems.empty() ? std::string() : problems.front().text;
                         }});
        };
        auto form = [&](const char* key, std::function<std::string(const GlobalSettings&)> get,
                        const std::function<void(PreferencesForm&, const std::string&)>& edit) {
            formAs(Kind::Form, key, std::move(get), edit);
        };
        // A check box of the dialog: "1" or "0".
        auto check = [&](const char* key, bool GlobalSettings::*field,
                         bool PreferencesForm::*control) {
            formAs(
                Kind::FormYesNo, key, [field](const GlobalSettings& s) { return YesNo(s.*field); },
                [control](PreferencesForm& f, const std::string& v) { f.*control = v == "1"; });
        };
        form(
            "Threads", [](const GlobalSettings& s) { return std::to_string(s.Threads); },
            [](PreferencesForm& f, const std::string& v) { f.NumberThreads = v; });
        form(
            "FeaturePathName", [](const GlobalSettings& s) { return s.FeaturePathName; },
            [](PreferencesForm& f, const std::string& v) { f.FeatureFileName = v; });
        form(
            "SupportPathName", [](const GlobalSettings& s) { return s.SupportPathName; },
            [](PreferencesForm& f, const std::string& v) { f.SupportEdit = v; });
        text("TemplatePathName", &GlobalSettings::TemplatePathName);
        text("TemplateName", &GlobalSettings::TemplateName);
        text("DateFormat", &GlobalSettings::DateFormat);
        form(
            "FeatureServer", [](const GlobalSettings& s) { return s.FeatureServer; },
            [](PreferencesForm& f, const std::string& v) { f.ServerName = v; });
        form(
            "UserAgent", [](const GlobalSettings& s) { return s.UserAgent; },
            [](PreferencesForm& f, const std::string& v) { f.UserAgent = v; });
        form(
            "CompletedSound", [](const GlobalSettings& s) { return s.CompletedSound; },
            [](PreferencesForm& f, const std::string& v) { f.SoundName = v; });
        integer("LastUpdate", &GlobalSettings::LastUpdate);
        yesNo("SkipIE5Warning", &GlobalSettings::SkipIE5Warning);
        check("MinimizeToTray", &GlobalSettings::MinimizeToTray, &PreferencesForm::MinimizeToTray);
        check("ImportGroupNames", &GlobalSettings::ImportGroupNames,
              &PreferencesForm::ImportGroupNames);
        integer("DatabaseVersion", &GlobalSettings::DatabaseVersion);
        check("AutoRefresh", &GlobalSettings::AutoRefresh, &PreferencesForm::RSSRefresh);
        check("NotifyNewItems", &GlobalSettings::NotifyNewItems, &PreferencesForm::NotifyNewItems);
        check("LoadRemoteImages", &GlobalSettings::LoadRemoteImages,
              &PreferencesForm::LoadRemoteImages);
        form(
            "RSS_TTL", [](const GlobalSettings& s) { return std::to_string(s.RSS_TTL); },
            [](PreferencesForm& f, const std::string& v) { f.TTL = v; });
        form(
            "TimeIntervals",
            [](const GlobalSettings& s) { return std::to_string(s.TimeIntervals); },
            [](PreferencesForm& f, const std::string& v) { f.RefreshTime = v; });
        form(
            "Filter", [](const GlobalSettings& s) { return std::to_string(s.Filter); },
            [](PreferencesForm& f, const std::string& v) {
                int n = ParseInt(v, 0);
                f.Transitions = n > 0;
                f.TransitionName = n > 0 ? n - 1 : 0;
            });
        check("ShowTip", &GlobalSettings::ShowTip, &PreferencesForm::TipOfTheDay);
        check("AutoStartDownload", &GlobalSettings::AutoStartDownload,
              &PreferencesForm::AutoStartBox);
        check("AutoStartUpdate", &GlobalSettings::AutoStartUpdate,
              &PreferencesForm::AutoStartUpdate);
        check("IgnoreOnlineTest", &GlobalSettings::IgnoreOnlineTest,
              &PreferencesForm::IgnoreOnlineTest);
        yesNo("RanWizard", &GlobalSettings::RanWizard);
        integer("LastShownTip", &GlobalSettings::LastShownTip);
        integer("LastSystemMessage", &GlobalSettings::LastSystemMessage);
        check("ProxyActive", &GlobalSettings::ProxyActive, &PreferencesForm::ProxyActive);
        check("ProxyAuthentication", &GlobalSettings::ProxyAuthentication,
              &PreferencesForm::ProxyAuthentication);
        form(
            "ProxyUsername", [](const GlobalSettings& s) { return s.ProxyUsername; },
            [](PreferencesForm& f, const std::string& v) { f.ProxyUsername = v; });
        form(
            "ProxyPassword", [](const GlobalSettings&) { return std::string("********"); },
            [](PreferencesForm& f, const std::string& v) { f.ProxyPassword = v; });
        form(
            "ProxyServer", [](const GlobalSettings& s) { return s.ProxyServer; },
            [](PreferencesForm& f, const std::string& v) { f.ProxyServer = v; });
        form(
            "ProxyPort", [](const GlobalSettings& s) { return std::to_string(s.ProxyPort); },
            [](PreferencesForm& f, const std::string& v) { f.ProxyPort = v; });
        limit("MAX_DOWNLOAD_MB", &GlobalSettings::MAX_DOWNLOAD_MB);
        limit("REQUEST_TIMEOUT", &GlobalSettings::REQUEST_TIMEOUT);
        limit("MAX_REQUESTS", &GlobalSettings::MAX_REQUESTS);
        limit("MAX_TEXT_MB", &GlobalSettings::MAX_TEXT_MB);
        limit("MAX_SCRIPT_MB", &GlobalSettings::MAX_SCRIPT_MB);
        limit("MAX_LOG_LINES", &GlobalSettings::MAX_LOG_LINES);
        return k;
    }();
    return keys;
}

}  // namespace

bool SetSettingByKey(GlobalSettings& settings, const std::string& key, const std::string& value,
                     std::string& error) {
    for (const SettingKey& k : Keys()) {
        if (!EqualsNoCase(k.key, key)) continue;
        int32_t n = 0;
        if ((k.kind == Kind::YesNo || k.kind == Kind::FormYesNo) && value != "0" && value != "1") {
            error = std::string(k.key) + " takes 0 or 1, not \"" + value + "\"";
            return false;
        }
        if (k.kind == Kind::Integer && !TryParseInt(value, n)) {
            error = std::string(k.key) + " takes a whole number, not \"" + value + "\"";
            return false;
        }
        if (k.kind == Kind::Limit && (!TryParseInt(value, n) || n < 1 || n > kMaxLimitSetting)) {
            error = std::string(k.key) + " takes a whole number from 1 to " +
                    std::to_string(kMaxLimitSetting) + ", not \"" + value + "\"";
            return false;
        }
        if (value.size() > 128) {
            error = std::string(k.key) + " holds at most 128 characters";
            return false;
        }
        if (k.refuse) {
            error = k.refuse(settings, value);
            if (!error.empty()) {
                error += " (" + std::string(k.key) + ")";
                return false;
            }
        }
        k.set(settings, value);
        return true;
    }
    error = "no setting is called \"" + key + "\"";
    return false;
}

std::vector<std::pair<std::string, std::string>> ListSettings(const GlobalSettings& settings) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const SettingKey& k : Keys()) out.emplace_back(k.key, k.get(settings));
    return out;
}

}  // namespace pw
