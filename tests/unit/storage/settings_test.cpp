// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/app/defaults_key.h"
#include "core/base/text.h"
#include "core/storage/settings_store.h"
#include "storage_fixture.h"

namespace pw::test {
namespace {

// Checks how the settings record is loaded from and saved to the General table, including
// defaults, rules for odd values, the window placement and the proxy password. LoadSettings and
// SaveSettings work on the fixture's settings_ through Dm(), so tests change that record, save it,
// and look at the rows or load them again. The password passes through a SecretBox on the way in
// and out. What the store logs is collected in log_, which lets a test demand one line for a
// failure or none for a normal load.
struct LogLine {
    std::string message;
    int level;
    std::string location;
};

// The constructor gives box_ its paths before the machine-id file exists and writes the file in
// its body, so the file is there before a test protects anything. The log callback holds this and
// adds to log_ for as long as the store keeps it.
class SettingsTest : public StorageTest {
  protected:
    SettingsTest() : box_(home_ / "config/key", home_ / "machine-id") {
        WriteFile(home_ / "machine-id", "42\n");
        Dm().SetLog([this](const std::string& m, int level, const std::string& where) {
            log_.push_back({m, level, where});
        });
    }
    // The General rows in the order they were written.
    std::vector<std::pair<std::string, std::string>> Rows() {
        // A second connection reads the table itself, so the test sees the stored spelling and
        // order of the keys, which GetSettingString would hide.
        sqlite3* db = nullptr;
        sqlite3_open(DbPath().c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT Type, Value FROM General ORDER BY rowid", -1, &stmt,
                           nullptr);
        std::vector<std::pair<std::string, std::string>> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // SQLite's text pointers are valid only until the next step, so both are copied into
            // strings here. The casts are needed because it returns unsigned characters.
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                              reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
        // The statement must be finalized first; sqlite3_close refuses to close a connection that
        // still has one open.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }
    // The odd default tells a key that was never stored from one stored as an empty string.
    std::string Stored(const std::string& key) { return Dm().GetSettingString(key, "<missing>"); }

    SecretBox box_;
    std::vector<LogLine> log_;
};

TEST_F(SettingsTest, EmptyTableLoadsDefaultsAndFirstSaveWritesEveryKey) {
    // Start from a record full of other values, so every default must come from loading.
    GlobalSettings& s = settings_;
    s.Threads = 9;
    s.FeaturePathName = s.SupportPathName = s.TemplatePathName = "x/";
    s.TemplateName = "t";
    s.DateFormat = "yyyy";
    s.FeatureServer = "http://elsewhere";
    s.UserAgent = s.CompletedSound = "u";
    s.LastUpdate = 5;
    s.SkipIE5Warning = s.MinimizeToTray = s.IgnoreOnlineTest = s.RanWizard = true;
    s.ImportGroupNames = s.ShowTip = s.AutoStartDownload = s.AutoStartUpdate = false;
    s.AutoRefresh = s.NotifyNewItems = false;
    s.Filter = s.LastShownTip = s.LastSystemMessage = s.RSS_TTL = s.TimeIntervals = 7;
    s.ProxyActive = s.ProxyAuthentication = true;
    s.ProxyUsername = s.ProxyPassword = s.ProxyServer = "p";
    s.ProxyPort = 7;
    s.DatabaseVersion = 0;

    // The order is height, width, top, left and tab size. With no rows to read, LoadSettings must
    // leave these values as they are, which is checked below.
    WindowPlacement placement{600, 800, 10, 20, 250};
    LoadSettings(Dm(), placement, box_);

    GlobalSettings defaults;
    defaults.DataPath = s.DataPath;
    // No server address is built in; this machine has no installation one.
    EXPECT_EQ(s.FeatureServer, BuiltInFeatureServer());
    // The server is compared apart from the other fields because its default comes from functions
    // and not from a fresh GlobalSettings.
    EXPECT_EQ(s.FeatureServer, InstalledFeatureServer(kDefaultsFile));
// The macro compares one field with a fresh record and prints the field's name on failure, which
// the bare values would not show.
#define EXPECT_DEFAULT(field) EXPECT_EQ(s.field, defaults.field) << #field
    EXPECT_DEFAULT(Threads);
    EXPECT_DEFAULT(FeaturePathName);
    EXPECT_DEFAULT(SupportPathName);
    EXPECT_DEFAULT(TemplatePathName);
    EXPECT_DEFAULT(TemplateName);
    EXPECT_DEFAULT(DateFormat);
    EXPECT_DEFAULT(UserAgent);
    EXPECT_DEFAULT(CompletedSound);
    EXPECT_DEFAULT(LastUpdate);
    EXPECT_DEFAULT(SkipIE5Warning);
    EXPECT_DEFAULT(MinimizeToTray);
    EXPECT_DEFAULT(ImportGroupNames);
    EXPECT_DEFAULT(Filter);
    EXPECT_DEFAULT(ShowTip);
    EXPECT_DEFAULT(AutoStartDownload);
    EXPECT_DEFAULT(AutoStartUpdate);
    EXPECT_DEFAULT(IgnoreOnlineTest);
    EXPECT_DEFAULT(RanWizard);
    EXPECT_DEFAULT(LastShownTip);
    EXPECT_DEFAULT(LastSystemMessage);
    EXPECT_DEFAULT(AutoRefresh);
    EXPECT_DEFAULT(NotifyNewItems);
    EXPECT_DEFAULT(LoadRemoteImages);
    EXPECT_DEFAULT(RSS_TTL);
    EXPECT_DEFAULT(TimeIntervals);
    EXPECT_DEFAULT(ProxyActive);
    EXPECT_DEFAULT(ProxyAuthentication);
    EXPECT_DEFAULT(ProxyUsername);
    EXPECT_DEFAULT(ProxyPassword);
    EXPECT_DEFAULT(ProxyServer);
    EXPECT_DEFAULT(ProxyPort);
#undef EXPECT_DEFAULT
    // The record held 0 before loading, so this shows that a missing version is read as 1.
    EXPECT_EQ(s.DatabaseVersion, 1);
    EXPECT_EQ(placement, (WindowPlacement{600, 800, 10, 20, 250}));
    // The checks above would accept any new default in GlobalSettings. These literals pin two of
    // the values themselves, so changing them has to be a decision.
    EXPECT_EQ(s.FeaturePathName, "Content/%TITLE%/");
    EXPECT_EQ(s.UserAgent, "Mozilla/3.0 (compatible; Pagewren)");
    // Missing rows are normal on a first start and must not be logged.
    EXPECT_TRUE(log_.empty());

    SaveSettings(Dm(), placement, box_);
    // The order matters here: it is the order in which SaveSettings writes, and row i is compared
    // with key i. A new setting has to be added at its place in this list, and the count below
    // raised with it.
    const std::vector<std::string> keys = {"Threads",
                                           "FeaturePathName",
                                           "SupportPathName",
                                           "TemplatePathName",
                                           "TemplateName",
                                           "DateFormat",
                                           "FeatureServer",
                                           "UserAgent",
                                           "CompletedSound",
                                           "LastUpdate",
                                           "SkipIE5Warning",
                                           "MinimizeToTray",
                                           "ImportGroupNames",
                                           "DatabaseVersion",
                                           "AutoRefresh",
                                           "NotifyNewItems",
                                           "LoadRemoteImages",
                                           "RSS_TTL",
                                           "TimeIntervals",
                                           "Filter",
                                           "ShowTip",
                                           "AutoStartDownload",
                                           "AutoStartUpdate",
                                           "IgnoreOnlineTest",
                                           "RanWizard",
                                           "LastShownTip",
                                           "LastSystemMessage",
                                           "ProxyActive",
                                           "ProxyAuthentication",
                                           "ProxyUsername",
                                           "ProxyPassword",
                                           "ProxyServer",
                                           "ProxyPort",
                                           "MAX_DOWNLOAD_MB",
                                           "REQUEST_TIMEOUT",
                                           "MAX_REQUESTS",
                                           "MAX_TEXT_MB",
                                           "MAX_SCRIPT_MB",
                                           "MAX_LOG_LINES",
                                           "MW_Height",
                                           "MW_Width",
                                           "MW_Top",
                                           "MW_Left",
                                           "MW_TabSize"};
    ASSERT_EQ(keys.size(), 44u);
    auto rows = Rows();
    // Must be an ASSERT, as the loop indexes rows by the length of keys.
    ASSERT_EQ(rows.size(), keys.size());
    // Keys are stored in upper case, so "Threads" becomes "THREADS"; this is what lets a lookup
    // ignore the case.
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(rows[i].first, ToUpperAscii(keys[i]));
    EXPECT_EQ(Stored("DatabaseVersion"), "1");
    EXPECT_EQ(Stored("ShowTip"), "1");
    EXPECT_EQ(Stored("MW_TabSize"), "250");
    EXPECT_EQ(Stored("ProxyPassword"), "") << "no secret, nothing to protect";
}

TEST_F(SettingsTest, AnInstallationSetsTheServerInItsDefaultsFile) {
    // Pairs of file text and expected server. The third shows the rules for the file: a line
    // starting with # is skipped, blanks around the equals sign are dropped, and the closing slash
    // of the address is cut off. A file without the key and a key without a value both give an
    // empty address.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},  // no file
        {"AutoUpdate=0\n", ""},
        {"# the site's server\nFeatureServer = http://updates.example/pw/\n",
         "http://updates.example/pw"},
        {"FeatureServer=\n", ""},
    };
    const std::string file = home_ / "defaults.conf";
    for (const auto& [text, server] : cases) {
        SCOPED_TRACE(text);
        // The file of the previous case has to go, or the case with the empty text would not test
        // a missing file. Removing a file that does not exist does no harm.
        std::remove(file.c_str());
        if (!text.empty()) {
            ASSERT_TRUE(WriteFile(file, text));
        }
        EXPECT_EQ(InstalledFeatureServer(file), server);
    }
}

TEST_F(SettingsTest, StoredValuesAreReadWithTheirRules) {
    // Each case stores one text under one key, and field picks the value to look at from the
    // loaded record. All values are compared as strings, so one table can hold texts, numbers and
    // flags.
    struct Case {
        const char* key;
        std::string stored;
        std::function<std::string(const GlobalSettings&)> field;
        std::string expected;
    };
    // These helpers turn a pointer to a member into a function that reads it. The inner lambda
    // copies f, because the parameter is gone by the time the function is called.
    auto text = [](std::string GlobalSettings::*f) {
        return [f](const GlobalSettings& s) { return s.*f; };
    };
    auto number = [](int32_t GlobalSettings::*f) {
        return [f](const GlobalSettings& s) { return std::to_string(s.*f); };
    };
    auto yesNo = [](bool GlobalSettings::*f) {
        return [f](const GlobalSettings& s) { return std::string(s.*f ? "yes" : "no"); };
    };
    // Paths get forward slashes and exactly one at the end, so D:\Comics becomes D:/Comics/, while
    // an empty path falls back to the default. The server loses one closing slash, not all of
    // them. A number may have blanks around it, but "abc" and 99999999999, which is beyond 32
    // bits, give the default. For flags 0 is no and any other number yes; "no" is not a number, so
    // ShowTip keeps its default of yes.
    std::vector<Case> cases = {
        {"FeaturePathName", "D:\\Comics", text(&GlobalSettings::FeaturePathName), "D:/Comics/"},
        {"FeaturePathName", "", text(&GlobalSettings::FeaturePathName), "Content/%TITLE%/"},
        {"FeaturePathName", "/srv/c", text(&GlobalSettings::FeaturePathName), "/srv/c/"},
        {"FeaturePathName", "Content\\%TITLE%\\", text(&GlobalSettings::FeaturePathName),
         "Content/%TITLE%/"},
        {"SupportPathName", "", text(&GlobalSettings::SupportPathName), "Support/"},
        {"TemplatePathName", "tpl", text(&GlobalSettings::TemplatePathName), "tpl/"},
        {"FeatureServer", "http://x.org/", text(&GlobalSettings::FeatureServer), "http://x.org"},
        {"FeatureServer", "http://x.org//", text(&GlobalSettings::FeatureServer), "http://x.org/"},
        {"FeatureServer", "", text(&GlobalSettings::FeatureServer), BuiltInFeatureServer()},
        {"Threads", "abc", number(&GlobalSettings::Threads), "1"},
        {"Threads", " 4 ", number(&GlobalSettings::Threads), "4"},
        {"RSS_TTL", "99999999999", number(&GlobalSettings::RSS_TTL), "60"},
        {"LastUpdate", "37622", number(&GlobalSettings::LastUpdate), "37622"},
        {"DatabaseVersion", "0", number(&GlobalSettings::DatabaseVersion), "1"},
        {"DatabaseVersion", "3", number(&GlobalSettings::DatabaseVersion), "3"},
        {"ShowTip", "0", yesNo(&GlobalSettings::ShowTip), "no"},
        {"ShowTip", "2", yesNo(&GlobalSettings::ShowTip), "yes"},
        {"ShowTip", "no", yesNo(&GlobalSettings::ShowTip), "yes"},
        {"RanWizard", "-1", yesNo(&GlobalSettings::RanWizard), "yes"},
        {"DateFormat", "d mmm yyyy", text(&GlobalSettings::DateFormat), "d mmm yyyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // Rows of earlier cases stay in the table. That does not matter, since each case rewrites
        // its own key and checks only that field.
        Dm().SetSettingString(c.key, c.stored);
        WindowPlacement placement;
        LoadSettings(Dm(), placement, box_);
        EXPECT_EQ(c.field(settings_), c.expected);
    }
}

TEST_F(SettingsTest, KeysMatchInAnyCaseAndValuesAreCut) {
    TDM& dm = Dm();
    dm.SetSettingInt("ProxyPort", 8080);
    EXPECT_EQ(dm.GetSettingInt("PROXYPORT", 0), 8080);
    EXPECT_EQ(dm.GetSettingInt("proxyport", 0), 8080);
    // Written in a third spelling, this must replace the value and not add a row, which the single
    // row below confirms.
    dm.SetSettingInt("proxyPort", 3128);
    EXPECT_EQ(dm.GetSettingString("ProxyPort", ""), "3128");
    EXPECT_EQ(Rows(), (std::vector<std::pair<std::string, std::string>>{{"PROXYPORT", "3128"}}));

    // The text has 129 bytes, and the last two form one character. The cut takes both away, so no
    // half character is left at the end.
    dm.SetSettingString("UserAgent", std::string(127, 'a') + "\xC3\xA9");
    EXPECT_EQ(dm.GetSettingString("UserAgent", ""), std::string(127, 'a'));
    EXPECT_EQ(dm.GetSettingString("Missing", "fallback"), "fallback");
    // The value exists but is no number, so the caller's default is returned, just as for a
    // missing key.
    EXPECT_EQ(dm.GetSettingInt("UserAgent", -5), -5) << "not a number";
    // Keys and values with quotes are data, never SQL.
    dm.SetSettingString("it's", "'); DROP TABLE General; --");
    // The statement in the value comes back as text, and the read itself proves that the table is
    // still there. The other spelling of the key shows that ignoring case works with quotes too.
    EXPECT_EQ(dm.GetSettingString("IT'S", ""), "'); DROP TABLE General; --");
}

TEST_F(SettingsTest, SaveThenLoadGivesBackEveryFieldAndThePlacement) {
    // This is a reference to the fixture's record, so s shows the loaded values again after
    // settings_ has been reset below.
    GlobalSettings& s = settings_;
    s.Threads = 4;
    s.FeaturePathName = "/data/%TITLE%/";
    s.TemplateName = "dark.xsl";
    s.DateFormat = "yyyy-mm-dd";
    s.LastUpdate = 37000;
    s.ShowTip = false;
    s.RanWizard = true;
    s.Filter = 3;
    s.RSS_TTL = 15;
    s.LastShownTip = 8;
    s.ProxyActive = true;
    s.ProxyUsername = "me";
    s.ProxyPassword = "s3cret pass";
    s.ProxyServer = "proxy.lan";
    s.ProxyPort = 3128;
    // A real copy is needed, because s is cleared together with settings_.
    GlobalSettings saved = s;
    SaveSettings(Dm(), WindowPlacement{1, 2, 3, 4, 5}, box_);

    // Looked at in the table, because a loaded password would be readable whether or not it had
    // been protected.
    std::string stored = Stored("ProxyPassword");
    EXPECT_TRUE(SecretBox::IsProtected(stored)) << stored;
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);

    // Resetting the record, giving the placement other numbers and reopening the store leave the
    // database as the only source for what is checked next.
    settings_ = GlobalSettings();
    WindowPlacement placement{9, 9, 9, 9, 9};
    LoadSettings(Reopen(), placement, box_);
    // Five different numbers make two swapped fields show up.
    EXPECT_EQ(placement, (WindowPlacement{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.Threads, 4);
    EXPECT_EQ(s.FeaturePathName, saved.FeaturePathName);
    EXPECT_EQ(s.TemplateName, saved.TemplateName);
    EXPECT_EQ(s.DateFormat, saved.DateFormat);
    EXPECT_EQ(s.LastUpdate, 37000);
    EXPECT_FALSE(s.ShowTip);
    EXPECT_TRUE(s.RanWizard);
    EXPECT_EQ(s.Filter, 3);
    EXPECT_EQ(s.RSS_TTL, 15);
    EXPECT_EQ(s.LastShownTip, 8);
    EXPECT_TRUE(s.ProxyActive);
    EXPECT_EQ(s.ProxyUsername, "me");
    EXPECT_EQ(s.ProxyPassword, "s3cret pass");
    EXPECT_EQ(s.ProxyServer, "proxy.lan");
    EXPECT_EQ(s.ProxyPort, 3128);
}

TEST_F(SettingsTest, PlacementWithoutASizeIsNoneAndKeepsTheStoredOne) {
    struct Case {
        const char* name;
        WindowPlacement saved;
        const char* storedWidth;  // MW_Width afterwards
    };
    // The first case must stay first, because it needs a table without any placement rows. The
    // others start from a stored width of 640, so 640 afterwards means that the save left it
    // alone. Height and width must both be more than zero; with 300 and 0, nothing of the
    // placement may be written.
    const std::vector<Case> cases = {
        {"a fresh home stores no placement", {0, 0, 0, 0, 0}, "<missing>"},
        {"zero width keeps the stored one", {300, 0, 5, 6, 100}, "640"},
        {"zero height keeps the stored one", {0, 500, 5, 6, 100}, "640"},
        {"a real placement is stored", {400, 500, 5, 6, 100}, "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected result also tells whether to store a placement beforehand: a missing row
        // can only be expected if none was written.
        if (std::string(c.storedWidth) != "<missing>")
            SaveSettings(Dm(), WindowPlacement{480, 640, 10, 20, 170}, box_);
        SaveSettings(Dm(), c.saved, box_);
        EXPECT_EQ(Stored("MW_Width"), c.storedWidth);
    }
    EXPECT_FALSE(HasPlacement(WindowPlacement{}));
    // One by one in the corner counts as a placement, so only the size decides and a position of
    // zero is valid.
    EXPECT_TRUE(HasPlacement(WindowPlacement{1, 1, 0, 0, 0}));
}

TEST_F(SettingsTest, ProxyPasswordInClearIsTakenAndStoredProtectedNextTime) {
    // Written straight to the table, this stands for a password stored without protection. Loading
    // takes it as it is, and the next save replaces it with the protected form without logging
    // anything.
    Dm().SetSettingString("ProxyPassword", "old clear");
    WindowPlacement placement;
    LoadSettings(Dm(), placement, box_);
    EXPECT_EQ(settings_.ProxyPassword, "old clear");
    SaveSettings(Dm(), placement, box_);
    EXPECT_TRUE(SecretBox::IsProtected(Stored("ProxyPassword")));
    EXPECT_TRUE(log_.empty());
}

TEST_F(SettingsTest, UnreadableOrUnstorablePasswordIsLoggedNeverShown) {
    settings_.ProxyPassword = "s3cret";
    WindowPlacement placement;
    SaveSettings(Dm(), placement, box_);
    // Kept for later, to show that a failed save does not touch the row.
    std::string protectedValue = Stored("ProxyPassword");

    // Another user's key cannot open it: empty password and one error line.
    SecretBox stranger(home_ / "stranger/key", home_ / "machine-id");
    // The load itself goes on when the password cannot be read; only this field becomes empty.
    LoadSettings(Dm(), placement, stranger);
    EXPECT_EQ(settings_.ProxyPassword, "");
    // Must be an ASSERT, because log_[0] is read next.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].level, 0);
    EXPECT_NE(log_[0].message.find("proxy password"), std::string::npos);
    EXPECT_FALSE(log_[0].location.empty());

    // A password too long to protect leaves the stored one and is logged.
    settings_.ProxyPassword = std::string(SecretBox::kMaxSecretBytes + 1, 'z');
    // The secret is one byte over the limit, so Protect refuses it. Writing an empty value or the
    // clear text instead would lose the old password or expose the new one.
    SaveSettings(Dm(), placement, box_);
    EXPECT_EQ(Stored("ProxyPassword"), protectedValue);
    // Exactly one line was added, so each failure is reported once.
    ASSERT_EQ(log_.size(), 2u);
    // Both passwords are searched for in both lines. Four z are enough to catch a message that
    // quotes only a part of the long one.
    for (const LogLine& line : log_) {
        EXPECT_EQ(line.message.find("s3cret"), std::string::npos);
        EXPECT_EQ(line.message.find("zzzz"), std::string::npos);
    }
}

}  // namespace
}  // namespace pw::test
