// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/maintenance/preferences.h"

namespace pw {
namespace {

TEST(PathPattern, PickedFolderReplacesTheFolderPartAndKeepsTheCodes) {
    struct Case {
        const char* pattern;
        const char* startFolder;  // where the picker opens
        const char* picked;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"Content/%TITLE%/", "Content/", "/data/comics", "/data/comics/%TITLE%/"},
        {"Content/%TITLE%/", "Content/", "/data/comics/", "/data/comics/%TITLE%/"},
        {"%TITLE%/", "", "/srv", "/srv/%TITLE%/"},
        {"/a/b/%YEAR%/%TITLE%/", "/a/b/", "/c", "/c/%YEAR%/%TITLE%/"},
        {"/a/x%TITLE%y/z/", "/a/", "/c", "/c/x%TITLE%y/z/"},
        {"Support/", "Support/", "/opt/support", "/opt/support/"},
        {"Support/", "Support/", "/", "/"},
        {"Support/", "Support/", "", "Support/"},  // the picker was cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- " + c.picked);
        EXPECT_EQ(PathPatternFolder(c.pattern), c.startFolder);
        EXPECT_EQ(PathPatternWithFolder(c.pattern, c.picked), c.stored);
    }
}

TEST(PreferenceRules, ValuesThatCannotWorkAreRefusedByTheirControl) {
    struct Case {
        const char* key;
        std::string value;
        const char* refused;  // the control that refuses; null: stored
        const char* why;      // part of the reason
    };
    const std::string longest(62, 'p');
    const std::vector<Case> cases = {
        {"TimeIntervals", "0", "RefreshTime", "refresh time must be at least 1 minute, not \"0\""},
        {"TimeIntervals", "-5", "RefreshTime", "at least 1 minute"},
        {"TimeIntervals", "1", nullptr, ""},
        {"TimeIntervals", "soon", nullptr, ""},  // no number: falls back to 60
        {"RSS_TTL", "0", "TTL", "feed refresh time must be at least 1 minute"},
        {"RSS_TTL", "1", nullptr, ""},
        {"Threads", "-1", "NumberThreads", "cannot be below 0, not \"-1\""},
        {"Threads", "-99999999999", "NumberThreads", "cannot be below 0"},
        {"Threads", "0", nullptr, ""},
        {"Threads", "25", nullptr, ""},  // stores 10
        {"ProxyPort", "65536", "ProxyPort", "from 1 to 65535 (0 for none), not \"65536\""},
        {"ProxyPort", "-1", "ProxyPort", "from 1 to 65535"},
        {"ProxyPort", "99999999999", "ProxyPort", "from 1 to 65535"},
        {"ProxyPort", "65535", nullptr, ""},
        {"ProxyPort", "1", nullptr, ""},
        {"ProxyPort", "0", nullptr, ""},  // no port of its own
        {"ProxyPassword", longest + "x", "ProxyPassword", "at most 62 bytes"},
        {"ProxyPassword", longest, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        GlobalSettings settings;
        settings.TimeIntervals = 30;
        settings.RSS_TTL = 30;
        settings.Threads = 3;
        settings.ProxyPort = 8080;
        const PreferencesForm filled = FillPreferences(settings);

        // The dialog's check of its controls.
        PreferencesForm form = filled;
        const std::map<std::string, std::string PreferencesForm::*> fields = {
            {"TimeIntervals", &PreferencesForm::RefreshTime},
            {"RSS_TTL", &PreferencesForm::TTL},
            {"Threads", &PreferencesForm::NumberThreads},
            {"ProxyPort", &PreferencesForm::ProxyPort},
            {"ProxyPassword", &PreferencesForm::ProxyPassword},
        };
        form.*fields.at(c.key) = c.value;
        const std::vector<PreferenceProblem> problems = CheckPreferences(form, filled);
        if (c.refused) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_STREQ(problems[0].control, c.refused);
            EXPECT_NE(problems[0].text.find(c.why), std::string::npos) << problems[0].text;
        } else {
            EXPECT_TRUE(problems.empty()) << problems[0].text;
        }

        // The command line's: refused values leave the settings as they were.
        std::string error;
        const GlobalSettings before = settings;
        EXPECT_EQ(SetSettingByKey(settings, c.key, c.value, error), c.refused == nullptr);
        if (c.refused) {
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
            EXPECT_NE(error.find(c.key), std::string::npos) << error;
            EXPECT_EQ(FillPreferences(settings), FillPreferences(before));
        }
    }
}

TEST(PreferenceRules, AStoredValueThatCannotWorkBlocksNoOtherChange) {
    GlobalSettings settings;
    settings.RSS_TTL = 0;
    settings.ProxyPort = -4;
    const PreferencesForm filled = FillPreferences(settings);
    PreferencesForm form = filled;
    form.NumberThreads = "4";
    EXPECT_TRUE(CheckPreferences(form, filled).empty());
    std::string error;
    EXPECT_TRUE(SetSettingByKey(settings, "Threads", "4", error)) << error;
    EXPECT_EQ(settings.Threads, 4);
    // Changing the bad control itself is checked again.
    EXPECT_FALSE(SetSettingByKey(settings, "RSS_TTL", "-1", error));
}

}  // namespace
}  // namespace pw
