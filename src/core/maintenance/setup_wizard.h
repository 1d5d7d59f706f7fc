// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/maintenance/proxy_form.h"
#include "core/storage/global_settings.h"

namespace pw {

// The connection types; entry n (from 1) stands for n download threads.
const std::vector<std::string>& ConnectionTypeNames();
constexpr int kFastestConnection = 3;  // "High Speed DSL/Cable"

constexpr const char* kSetupWizardCaption = "Setup Wizard";
constexpr const char* kFirstRunQuitQuestion =
    "This is your very first time running the Wizard, do you really want to Quit?";
constexpr const char* kFirstRunQuitCaption = "Quit?";
constexpr const char* kLaterRunsFinishText =
    "Your settings will be saved when you click the \"Finish\" button.";
// Shown by Get Proxy when the session names no proxy.
constexpr const char* kNoProxyFoundText =
    "No proxy is set for this session (https_proxy or http_proxy), so nothing was filled in.";

// What follows a first run's Finish, which its finish page tells.
enum class FirstRunNext {
    UpdateCheck,  // the update check fetches new features from the server
    NoServer,     // no server is set: nothing is fetched
    UpdatesOff    // this installation turned automatic updates off
};

// The finish page's text: the first-run text names the program's web site
// and says what happens after Finish.
std::string SetupWizardFinishText(bool ranWizard, const std::string& webSite,
                                  FirstRunNext next = FirstRunNext::UpdateCheck);

// What the wizard's controls hold; its Proxy page holds the proxy controls.
struct SetupWizardForm : ProxyForm {
    int ConnectionType = 0;  // entry index, -1 for none
    bool AutoStartUpdate = false;
    bool AutoStartDownload = false;
    bool MinimizeToTray = false;
    bool ProxyChanged = false;  // a proxy control changed since the wizard was filled
    // Tab clicks change the page only after the first run.
    bool TabClicksAllowed = false;
    bool operator==(const SetupWizardForm&) const = default;
};

// The entry shown for a thread count: Threads - 1, the fastest above 4,
// none below 1.
int ConnectionTypeForThreads(int threads);
// The thread count Finish stores: the entry's number (0 for none), except
// that a count above 4 survives while the fastest entry stays selected.
int ThreadsForConnectionType(int currentThreads, int connectionType);

// Fills the controls from the settings.
SetupWizardForm InitialiseSetupWizard(const GlobalSettings& settings);

// Get Proxy with the session's setting: a found value fills the proxy
// controls as ApplyProxyValue does; any change of a proxy control counts as
// a proxy change. False, with the form unchanged, when there is no value.
bool ApplyPlatformProxy(SetupWizardForm& form, const std::string& setting);

// Finish: stores the controls into the settings (the proxy controls as
// AcceptProxyForm does) and marks the wizard as run, which only Finish does.
// True when the restart notice is to be shown: a later run in which a proxy
// control changed.
bool FinishSetupWizard(const SetupWizardForm& form, GlobalSettings& settings);

}  // namespace pw
