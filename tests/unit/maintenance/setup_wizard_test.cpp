// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/maintenance/proxy_value.h"
#include "core/maintenance/setup_wizard.h"

namespace pw {
namespace {

TEST(ProxyValue, SplitsTheSessionSetting) {
    struct Case {
        const char* setting;
        std::optional<ProxyValue> expected;
    };
    const std::vector<Case> cases = {
        {"proxy:3128", ProxyValue{"proxy", "3128"}},
        {"http://proxy:3128/", ProxyValue{"proxy", "3128"}},
        {"https://proxy.example.org:8443", ProxyValue{"proxy.example.org", "8443"}},
        {"http://user:secret@proxy:8080/", ProxyValue{"proxy", "8080"}},
        {"user@proxy:8080", ProxyValue{"proxy", "8080"}},
        {"http://us:p@ss@proxy:8080", ProxyValue{"proxy", "8080"}},  // "@" inside the password
        {"http://proxy/", ProxyValue{"proxy", std::nullopt}},
        {"proxy", ProxyValue{"proxy", std::nullopt}},
        {"http://[::1]:3128/", ProxyValue{"[::1]", "3128"}},
        {"[2001:db8::7]", ProxyValue{"[2001:db8::7]", std::nullopt}},
        {"  proxy:80\n", ProxyValue{"proxy", "80"}},
        // One proxy per protocol is split at its first colon only.
        {"http=a:80;https=b:443", ProxyValue{"http=a", "80;https=b:443"}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"http://", std::nullopt},
        {"http://user:pw@/", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(SplitProxyValue(c.setting), c.expected);
    }
}

TEST(ProxyValue, ReadsTheEnvironmentInEitherCase) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"http_proxy", "h:1"}}, "h:1"},
        {{{"HTTP_PROXY", "H:2"}}, "H:2"},
        {{{"HTTPS_PROXY", "S:3"}}, "S:3"},
        {{{"http_proxy", "h:1"}, {"https_proxy", "s:4"}}, "s:4"},
        {{{"https_proxy", ""}, {"HTTP_PROXY", "H:2"}}, "H:2"},  // an empty value is no setting
        {{{"no_proxy", "localhost"}}, ""},
    };
    for (const Case& c : cases) {
        const EnvGetter getter = [&](const std::string& name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(PlatformProxySetting(getter), c.expected);
    }
}

TEST(SetupWizard, ConnectionTypeAndThreads) {
    const std::vector<std::pair<int, int>> shown = {{1, 0}, {2, 1},  {4, 3}, {5, 3},
                                                    {7, 3}, {10, 3}, {0, -1}};
    for (const auto& [threads, entry] : shown)
        EXPECT_EQ(ConnectionTypeForThreads(threads), entry) << threads;

    struct Case {
        int current, entry, stored;
    };
    const std::vector<Case> finish = {
        {7, 3, 7},  // a count set in the preferences survives the fastest entry
        {7, 1, 2},  // "ISDN Connection"
        {4, 3, 4}, {1, 3, 4}, {1, 0, 1}, {3, -1, 0},  // no entry selected
        {5, 2, 3},
    };
    for (const Case& c : finish) {
        EXPECT_EQ(ThreadsForConnectionType(c.current, c.entry), c.stored)
            << c.current << " " << c.entry;
    }
    EXPECT_EQ(ConnectionTypeNames().at(kFastestConnection), "High Speed DSL/Cable");
    EXPECT_EQ(ConnectionTypeNames().size(), 4u);
}

TEST(SetupWizard, InitialiseFillsFromTheSettings) {
    GlobalSettings s;
    s.Threads = 2;
    s.AutoStartUpdate = false;
    s.AutoStartDownload = true;
    s.MinimizeToTray = true;
    s.ProxyActive = true;
    s.ProxyServer = "cache";
    s.ProxyPort = 3128;
    s.ProxyUsername = "ann";
    s.ProxyPassword = "pw";
    SetupWizardForm f = InitialiseSetupWizard(s);
    EXPECT_EQ(f.ConnectionType, 1);
    EXPECT_FALSE(f.AutoStartUpdate);
    EXPECT_TRUE(f.AutoStartDownload);
    EXPECT_TRUE(f.MinimizeToTray);
    EXPECT_TRUE(f.ProxyActive);
    EXPECT_EQ(f.ProxyServer, "cache");
    EXPECT_EQ(f.ProxyPort, "3128");
    EXPECT_EQ(f.ProxyUsername, "ann");
    EXPECT_EQ(f.ProxyPassword, "pw");
    EXPECT_FALSE(f.ProxyChanged);
    EXPECT_FALSE(f.TabClicksAllowed);
    s.RanWizard = true;
    EXPECT_TRUE(InitialiseSetupWizard(s).TabClicksAllowed);
}

TEST(SetupWizard, GetProxyFillsTicksAndMarksAChange) {
    SetupWizardForm f;
    f.ProxyPort = "80";
    EXPECT_FALSE(ApplyPlatformProxy(f, ""));
    EXPECT_FALSE(f.ProxyActive);
    EXPECT_FALSE(f.ProxyChanged);

    EXPECT_TRUE(ApplyPlatformProxy(f, "http://proxy/"));
    EXPECT_TRUE(f.ProxyActive);
    EXPECT_EQ(f.ProxyServer, "proxy");
    EXPECT_EQ(f.ProxyPort, "80");  // no port named: kept
    EXPECT_TRUE(f.ProxyChanged);

    SetupWizardForm same;
    same.ProxyActive = true;
    same.ProxyServer = "proxy";
    same.ProxyPort = "3128";
    EXPECT_TRUE(ApplyPlatformProxy(same, "proxy:3128"));
    EXPECT_FALSE(same.ProxyChanged);  // nothing differs
    EXPECT_TRUE(ApplyPlatformProxy(same, "proxy:8080"));
    EXPECT_TRUE(same.ProxyChanged);
    EXPECT_EQ(same.ProxyPort, "8080");
}

TEST(SetupWizard, FinishStoresTheChoicesAndAsksForARestartOnlyLater) {
    GlobalSettings s;
    s.Threads = 7;
    s.ProxyPort = 80;
    SetupWizardForm f = InitialiseSetupWizard(s);
    f.ConnectionType = 1;
    f.AutoStartUpdate = true;
    f.AutoStartDownload = false;
    f.MinimizeToTray = true;
    f.ProxyActive = true;
    f.ProxyAuthentication = true;
    f.ProxyServer = "proxy";
    f.ProxyPort = "x8";
    f.ProxyUsername = "ann";
    f.ProxyPassword = "secret";
    f.ProxyChanged = true;
    EXPECT_FALSE(FinishSetupWizard(f, s));  // first run: no restart notice
    EXPECT_EQ(s.Threads, 2);
    EXPECT_TRUE(s.AutoStartUpdate);
    EXPECT_FALSE(s.AutoStartDownload);
    EXPECT_TRUE(s.MinimizeToTray);
    EXPECT_TRUE(s.ProxyActive);
    EXPECT_TRUE(s.ProxyAuthentication);
    EXPECT_EQ(s.ProxyServer, "proxy");
    EXPECT_EQ(s.ProxyPort, 0);  // not a number
    EXPECT_EQ(s.ProxyUsername, "ann");
    EXPECT_EQ(s.ProxyPassword, "secret");
    EXPECT_TRUE(s.RanWizard);  // only Finish marks the wizard as run

    EXPECT_TRUE(FinishSetupWizard(f, s));
    f.ProxyChanged = false;
    EXPECT_FALSE(FinishSetupWizard(f, s));
}

TEST(SetupWizard, FinishTextSaysWhatFollows) {
    EXPECT_EQ(SetupWizardFinishText(true, "example.org"), kLaterRunsFinishText);
    const std::string enjoy =
        "\n\nEnjoy the program, and if you wish to leave feedback, use the Help->Feedback.";
    const std::string choose =
        "tick your favorite features in the Subscriptions tab and press Start Download to fetch "
        "them.";
    struct Case {
        std::string site;
        FirstRunNext next;
        std::string expected;
    };
    const std::string nothing = std::string(kLaterRunsFinishText) + "\n\n";
    const Case cases[] = {
        {"example.org", FirstRunNext::UpdateCheck,
         "Please make sure you are online when you click the \"Finish\" button. \nThe next step "
         "is to download any new features and descriptions from example.org.\n\nWhen that is "
         "done, " +
             choose + enjoy},
        // No server: no sentence that breaks off after "from".
        {"", FirstRunNext::UpdateCheck,
         nothing +
             "No feature server is set (you can name one in the Preferences), so no new features "
             "are downloaded now. Add your own with Add Bookmark, then " +
             choose + enjoy},
        {"", FirstRunNext::NoServer,
         nothing +
             "No feature server is set (you can name one in the Preferences), so no new features "
             "are downloaded now. Add your own with Add Bookmark, then " +
             choose + enjoy},
        {"example.org", FirstRunNext::UpdatesOff,
         nothing +
             "Automatic updates are turned off for this installation, so no new features are "
             "downloaded now. Add your own with Add Bookmark, then " +
             choose + enjoy},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetupWizardFinishText(false, c.site, c.next), c.expected) << c.site;
    }
}

}  // namespace
}  // namespace pw
