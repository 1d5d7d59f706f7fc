// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/maintenance/proxy_form.h"
#include "core/storage/global_settings.h"

namespace pw {

// What the preferences dialog's controls hold, as texts and check states;
// its Proxy page holds the proxy controls.
struct PreferencesForm : ProxyForm {
    bool TipOfTheDay = false;
    bool AutoStartUpdate = false;
    bool AutoStartBox = false;
    bool IgnoreOnlineTest = false;
    bool Transitions = false;
    int TransitionName = 0;  // 0 Fade, 1 Dissolve, 2 Wipe
    bool MinimizeToTray = false;
    bool ImportGroupNames = false;
    std::string NumberThreads;
    std::string FeatureFileName;
    std::string SupportEdit;
    std::string ServerName;
    std::string UserAgent;
    std::string SoundName;
    bool RSSRefresh = false;
    bool NotifyNewItems = false;
    bool LoadRemoteImages = false;
    std::string RefreshTime;
    std::string TTL;
    bool operator==(const PreferencesForm&) const = default;
};

constexpr const char* kTransitionNames[3] = {"Fade", "Dissolve", "Wipe"};
constexpr const char* kProxyRestartText =
    "You will need to Restart Pagewren for Proxy settings to take effect.";
constexpr const char* kProxyRestartCaption = "Restart Application";

// A control whose text cannot work as its setting, and why.
struct PreferenceProblem {
    const char* control;  // the control's name, as its field in PreferencesForm
    std::string PreferencesForm::*field;
    std::string text;  // "The refresh time must be at least 1 minute, not \"0\""
};

// What the form holds that cannot work: download threads below 0, refresh
// times below 1 minute, a port outside 0-65535 (0: none, as the server
// address says or the proxy's default), a proxy password longer than can be
// stored protected. Texts that are no number at all are no problem: they
// fall back as AcceptPreferences says. Only the controls whose text differs
// from `filled` (what FillPreferences gave) answer: a stored value that
// cannot work never blocks storing the others.
std::vector<PreferenceProblem> CheckPreferences(const PreferencesForm& form,
                                                const PreferencesForm& filled);

// Fills the controls from the settings.
PreferencesForm FillPreferences(const GlobalSettings& settings);
// Stores the controls into the settings with the dialog's rules: invalid
// numbers fall back (60 for the RSS times, 1 for threads), more than 10
// threads store 10, empty paths and server keep the old value, paths get a
// trailing "/", the server loses one trailing "/"; the proxy controls follow
// AcceptProxyForm.
void AcceptPreferences(const PreferencesForm& form, GlobalSettings& settings);

// The folder a path setting's folder picker starts in: the part before the
// first folder named with a substitution code ("Content/%TITLE%/" gives
// "Content/"); empty when the setting starts with one.
std::string PathPatternFolder(const std::string& pattern);
// The path setting after the user picked `folder` for it: the picked folder
// takes the place of that part and the substitution-code tail stays
// ("Content/%TITLE%/" with "/data/comics" gives "/data/comics/%TITLE%/").
// An empty pick keeps the setting.
std::string PathPatternWithFolder(const std::string& pattern, const std::string& folder);

// One setting by its key (any case), for the command line: the keys the
// dialog edits follow its rules; the others take a yes/no value (0 or 1), an
// integer or a text as their type asks. False with a reason for an unknown
// key, a value the setting cannot hold (CheckPreferences for the dialog's
// keys), or a key that is not stored.
bool SetSettingByKey(GlobalSettings& settings, const std::string& key, const std::string& value,
                     std::string& error);
// Every stored setting as its key and its value as text, in the save order.
// The proxy password is masked.
std::vector<std::pair<std::string, std::string>> ListSettings(const GlobalSettings& settings);

}  // namespace pw
