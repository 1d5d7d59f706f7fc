// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/maintenance/preferences.h"
#include "core/maintenance/proxy_form.h"
#include "core/maintenance/setup_wizard.h"

namespace pw {
namespace {

// The proxy settings as one text to compare.
std::string Stored(const GlobalSettings& s) {
    return std::to_string(s.ProxyActive) + std::to_string(s.ProxyAuthentication) + " " +
           s.ProxyServer + ":" + std::to_string(s.ProxyPort) + " " + s.ProxyUsername + "/" +
           s.ProxyPassword;
}

GlobalSettings Proxied() {
    GlobalSettings s;
    s.ProxyActive = true;
    s.ProxyAuthentication = true;
    s.ProxyServer = "proxy.lan";
    s.ProxyPort = 3128;
    s.ProxyUsername = "me";
    s.ProxyPassword = "hidden-1";
    return s;
}

TEST(ProxyForm, FillShowsTheSettingsAndBothDialogsFillAlike) {
    const GlobalSettings s = Proxied();
    const ProxyForm f = FillProxyForm(s);
    EXPECT_EQ(f, (ProxyForm{true, true, "proxy.lan", "3128", "me", "hidden-1"}));
    EXPECT_EQ(static_cast<const ProxyForm&>(FillPreferences(s)), f);
    EXPECT_EQ(static_cast<const ProxyForm&>(InitialiseSetupWizard(s)), f);
    EXPECT_EQ(FillProxyForm(GlobalSettings{}).ProxyPort,
              std::to_string(GlobalSettings{}.ProxyPort));

    GlobalSettings back;
    AcceptProxyForm(f, back);
    EXPECT_EQ(Stored(back), Stored(s));
}

// A port that is not a whole number stores 0, in the preferences, the setup
// wizard and the command line alike. A whole number outside 0-65535 is
// stored by the forms' accept (the dialog refuses it before, see
// CheckPreferences) and refused by the command line.
TEST(ProxyForm, AcceptStoresTheControlsAndFallsBackForAPortThatIsNoNumber) {
    struct Case {
        const char* port;
        int32_t stored;
        bool outOfRange = false;
    };
    const std::vector<Case> cases = {
        {"8080", 8080},
        {" 8080 ", 8080},
        {"+80", 80},
        {"0", 0},
        {"", 0},
        {"x80", 0},
        {"80x", 0},
        {"3128.5", 0},
        {"8 0", 0},
        // Beyond a whole number's range.
        {"99999999999", 0, true},
        {"-1", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("port \"") + c.port + "\"");
        ProxyForm f{true, false, "gate", c.port, "you", "n3w"};
        const std::string expected = "10 gate:" + std::to_string(c.stored) + " you/n3w";

        GlobalSettings direct = Proxied();
        AcceptProxyForm(f, direct);
        EXPECT_EQ(Stored(direct), expected);

        GlobalSettings prefs = Proxied();
        PreferencesForm pf = FillPreferences(prefs);
        static_cast<ProxyForm&>(pf) = f;
        AcceptPreferences(pf, prefs);
        EXPECT_EQ(Stored(prefs), expected);

        GlobalSettings wizard = Proxied();
        SetupWizardForm wf = InitialiseSetupWizard(wizard);
        static_cast<ProxyForm&>(wf) = f;
        FinishSetupWizard(wf, wizard);
        EXPECT_EQ(Stored(wizard), expected);

        GlobalSettings cli = Proxied();
        std::string error;
        EXPECT_EQ(SetSettingByKey(cli, "ProxyPort", c.port, error), !c.outOfRange) << error;
        EXPECT_EQ(cli.ProxyPort, c.outOfRange ? Proxied().ProxyPort : c.stored);
    }
}

TEST(ProxyForm, ApplyProxyValueTicksFillsAndTellsAChange) {
    struct Case {
        const char* name;
        ProxyForm before;
        ProxyValue value;
        ProxyForm after;
        bool changed;
    };
    const ProxyForm off{false, true, "old", "80", "me", "pw"};
    const std::vector<Case> cases = {
        {"all new", off, {"gate", "3128"}, {true, true, "gate", "3128", "me", "pw"}, true},
        {"no port named keeps the port",
         off,
         {"gate", {}},
         {true, true, "gate", "80", "me", "pw"},
         true},
        {"only the tick", off, {"old", "80"}, {true, true, "old", "80", "me", "pw"}, true},
        {"only the port",
         {true, false, "gate", "80", "", ""},
         {"gate", "8080"},
         {true, false, "gate", "8080", "", ""},
         true},
        {"the same",
         {true, false, "gate", "80", "", ""},
         {"gate", "80"},
         {true, false, "gate", "80", "", ""},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProxyForm f = c.before;
        EXPECT_EQ(ApplyProxyValue(f, c.value), c.changed);
        EXPECT_EQ(f, c.after);
    }
}

}  // namespace
}  // namespace pw
