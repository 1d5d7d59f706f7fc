// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maintenance/setup_wizard.h"

#include <algorithm>

namespace pw {

const std::vector<std::string>& ConnectionTypeNames() {
    static const std::vector<std::string> names = {"56K Modem", "ISDN Connection",
                                                   "Low Speed DSL/Cable", "High Speed DSL/Cable"};
    return names;
}

std::string SetupWizardFinishText(bool ranWizard, const std::string& webSite, FirstRunNext next) {
    if (ranWizard) return kLaterRunsFinishText;
    // The subscription tree does not open by itself: the text says where to
    // go once the wizard is gone.
    const std::string choose =
        "tick your favorite features in the Subscriptions tab and press Start Download to fetch "
        "them.";
    const std::string enjoy =
        "\n\nEnjoy the program, and if you wish to leave feedback, use the Help->Feedback.";
    if (next == FirstRunNext::UpdateCheck && !webSite.empty()) {
        return "Please make sure you are online when you click the \"Finish\" button. \n"
               "The next step is to download any new features and descriptions from " +
               webSite + ".\n\nWhen that is done, " + choose + enjoy;
    }
    const std::string why = next == FirstRunNext::UpdatesOff
                                ? "Automatic updates are turned off for this installation"
                                : "No feature server is set (you can name one in the Preferences)";
    return std::string(kLaterRunsFinishText) + "\n\n" + why +
           ", so no new features are downloaded now. Add your own with Add Bookmark, then " +
           choose + enjoy;
}

int ConnectionTypeForThreads(int threads) {
    if (threads < 1) return -1;
    return std::min(threads, kFastestConnection + 1) - 1;
}

int ThreadsForConnectionType(int currentThreads, int connectionType) {
    if (currentThreads >= 5 && connectionType == kFastestConnection) return currentThreads;
    const int count = static_cast<int>(ConnectionTypeNames().size());
    return connectionType >= 0 && connectionType < count ? connectionType + 1 : 0;
}

SetupWizardForm InitialiseSetupWizard(const GlobalSettings& s) {
    SetupWizardForm f;
    static_cast<ProxyForm&>(f) = FillProxyForm(s);
    f.TabClicksAllowed = s.RanWizard;
    f.ConnectionType = ConnectionTypeForThreads(s.Threads);
    f.AutoStartUpdate = s.AutoStartUpdate;
    f.AutoStartDownload = s.AutoStartDownload;
    f.MinimizeToTray = s.MinimizeToTray;
    f.ProxyChanged = false;
    return f;
}

bool ApplyPlatformProxy(SetupWizardForm& f, const std::string& setting) {
    const std::optional<ProxyValue> value = SplitProxyValue(setting);
    if (!value) return false;
    if (ApplyProxyValue(f, *value)) f.ProxyChanged = true;
    return true;
}

bool FinishSetupWizard(const SetupWizardForm& f, GlobalSettings& s) {
    s.Threads = ThreadsForConnectionType(s.Threads, f.ConnectionType);
    s.AutoStartUpdate = f.AutoStartUpdate;
    s.AutoStartDownload = f.AutoStartDownload;
    s.MinimizeToTray = f.MinimizeToTray;
    AcceptProxyForm(f, s);
    const bool restart = s.RanWizard && f.ProxyChanged;
    s.RanWizard = true;
    return restart;
}

}  // namespace pw
