// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/global_startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/base/paths.h"
#include "support/temp_home.h"

namespace pw {
namespace {

// Runs GlobalStartup on a temporary home with a temporary TMPDIR and restores
// the working folder and environment afterwards.
class StartupTest : public ::testing::Test {
  protected:
    // Two separate folders: home is passed as --home, tmp serves as TMPDIR and holds the defaults
    // file. That file is not created here, so a test that wants one writes it before Start.
    test::TempHome home;
    test::TempHome tmp;
    std::string defaults = tmp / "defaults.conf";
    std::vector<std::string> messages;
    std::vector<std::string> forwarded;
    StartupHooks hooks;
    char oldCwd[4096] = {};

    void SetUp() override {
        // A start makes the home its current folder, so the old one is kept to return to.
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        setenv("TMPDIR", tmp.Path().c_str(), 1);
        hooks.message = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        // Reports success and keeps the paths, so a second instance can be tried without another
        // process.
        hooks.forward = [this](const std::vector<std::string>& paths) {
            forwarded = paths;
            return true;
        };
    }
    void TearDown() override {
        // The startup state is global and outlives the fixture. The lock is dropped here so that a
        // later start is not taken for a second instance.
        TheStartup().InstanceMutex.reset();
        unsetenv("TMPDIR");
        // Runs before the fixture's members go, so the process is no longer inside the home when
        // that is destroyed.
        ASSERT_EQ(chdir(oldCwd), 0);
    }
    // The result is 1 when the program may go on, 0 when another instance has taken over, and -1
    // when the start failed.
    int Start(std::vector<std::string> extra) {
        std::vector<std::string> args = {"pagewren", "--home", home.Path()};
        args.insert(args.end(), extra.begin(), extra.end());
        return GlobalStartup(args, hooks, true, defaults);
    }
};

TEST_F(StartupTest, SwitchesAreCaseInsensitiveAndExact) {
    struct Case {
        std::vector<std::string> args;
        bool developer;
        bool autoUpdate;
        size_t messages;
    };
    // Of two opposite switches the last one wins. A switch with letters added before or after it
    // is ignored without a message. "/?" shows the help text and the start still goes on.
    const std::vector<Case> cases = {
        {{}, false, true, 0},
        {{"/+developer"}, true, true, 0},
        {{"/+DEVELOPER", "/-Developer"}, false, true, 0},
        {{"/-DEVELOPER", "/+DEVELOPER"}, true, true, 0},
        {{"/updated"}, false, false, 0},
        {{"/-AutoUpdate"}, false, false, 0},
        {{"/-AUTOUPDATEX", "/+DEVELOPERS", "x/+DEVELOPER"}, false, true, 0},
        {{"/?"}, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        messages.clear();
        ASSERT_EQ(Start(c.args), 1);
        EXPECT_EQ(TheStartup().Developer, c.developer);
        EXPECT_EQ(AutoUpdateAllowed(), c.autoUpdate);
        EXPECT_EQ(messages.size(), c.messages);
        // Otherwise the next case would find the home locked by this one and return 0 instead of
        // 1.
        TheStartup().InstanceMutex.reset();
    }
    // Relies on "/?" being the last case, since messages is cleared at the start of each one.
    EXPECT_EQ(messages.back(), "Command Line Parameters: /-AUTOUPDATE = Skip Auto Update Feature");
}

TEST_F(StartupTest, HomeIsTheCurrentFolderAndImportPathsAreCollected) {
    // Both "/" and "-" introduce the switch, in either case. The last "/i" has no path after it
    // and adds nothing.
    ASSERT_EQ(Start({"/I", "/x/a.pwb", "-i", "B.pwb", "/i"}), 1);
    EXPECT_EQ(TheStartup().AppFolder, home.Path());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // getcwd gives the folder without a closing slash, while home.Path() ends in one.
    EXPECT_EQ(WithTrailingSlash(cwd), home.Path());
    EXPECT_EQ(TheStartup().ImportPaths, (std::vector<std::string>{"/x/a.pwb", "B.pwb"}));
    EXPECT_EQ(TheStartup().InternalName, "Pagewren");
    EXPECT_EQ(TheStartup().KeyFile, home.Path() + "key");  // --home keeps its own key
}

// The database, the log, the output page and the key are the user's alone,
// also when an older run or a copy left them open to others.
TEST_F(StartupTest, TheHomeAndItsFilesArePrivateAfterTheStart) {
    for (const char* name : {"Data/pagewren.db", "Pagewren.ERR", "PWOutput.htm", "key"})
        ASSERT_TRUE(test::WriteFile(home / name, "x"));
    ASSERT_TRUE(test::WriteFile(tmp / "shared.txt", "x"));
    // A link inside the home with the name of the older log, leading to a file outside it. A plain
    // chmod on the link would change that outside file.
    ASSERT_EQ(symlink((tmp / "shared.txt").c_str(), (home / "Pagewren.ERR.old").c_str()), 0);
    ASSERT_EQ(chmod((tmp / "shared.txt").c_str(), 0644), 0);
    // Group and others get access before the start, so the 0600 checked below must come from
    // GlobalStartup.
    for (const char* name : {"Data/pagewren.db", "Pagewren.ERR", "PWOutput.htm", "key"})
        ASSERT_EQ(chmod((home / name).c_str(), 0664), 0);
    ASSERT_EQ(chmod(home.Path().c_str(), 0755), 0);
    ASSERT_EQ(Start({}), 1);
    auto mode = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(home.Path()), 0700u);
    EXPECT_EQ(mode(home / "Data"), 0700u);
    for (const char* name : {"Data/pagewren.db", "Pagewren.ERR", "PWOutput.htm", "key"})
        EXPECT_EQ(mode(home / name), 0600u) << name;
    EXPECT_EQ(mode(tmp / "shared.txt"), 0644u);  // a link is not followed
    // Files made after the start are private from the first moment.
    ASSERT_TRUE(test::WriteFile(home / "later.txt", "x"));
    // Only the bits of group and others are checked; the owner's bits are left open.
    EXPECT_EQ(mode(home / "later.txt") & 077, 0u);
}

TEST_F(StartupTest, TemporaryFolderIsEmptiedAtEveryStart) {
    ASSERT_EQ(Start({}), 1);
    const std::string temp = TheStartup().TempFolder;
    EXPECT_EQ(temp, DefaultTempPath("Pagewren") + "/");
    // rfind from position 0 is a test for the beginning: the folder must lie under the TMPDIR set
    // in SetUp.
    EXPECT_EQ(temp.rfind(tmp.Path(), 0), 0u);
    struct stat st {};
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(test::WriteFile(temp + "left.txt", "x"));
    // A nested file under a folder with a dot name, so that emptying has to go into subfolders and
    // include hidden entries.
    ASSERT_TRUE(test::WriteFile(temp + "sub/.hidden/deep.txt", "x"));
    TheStartup().InstanceMutex.reset();
    ASSERT_EQ(Start({}), 1);
    EXPECT_FALSE(FileExists(temp + "left.txt"));
    EXPECT_FALSE(FolderExists(temp + "sub"));
    EXPECT_TRUE(FolderExists(temp));
}

TEST_F(StartupTest, TempPathFromTheDefaultsFileAndAutoUpdateDefault) {
    // The comment line is skipped. The path is given without a closing slash, and the start adds
    // it. AutoUpdate=0 turns updates off without a switch on the command line.
    ASSERT_TRUE(test::WriteFile(
        defaults, "# installation defaults\nTempPath=" + tmp.Path() + "chosen\nAutoUpdate=0\n"));
    ASSERT_EQ(Start({}), 1);
    EXPECT_EQ(TheStartup().TempFolder, tmp.Path() + "chosen/");
    EXPECT_FALSE(AutoUpdateAllowed());
}

TEST_F(StartupTest, UnusableTemporaryFolderStopsTheStart) {
    // No folder can be made below an ordinary file, whatever rights the user has, so the failure
    // does not depend on permissions.
    ASSERT_TRUE(test::WriteFile(tmp / "blocker", "a file where a folder should be"));
    ASSERT_TRUE(test::WriteFile(defaults, "TempPath=" + tmp.Path() + "blocker/inside\n"));
    EXPECT_EQ(Start({}), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Unable to read/write a Temporary Directory!: Please have System Administrator "
              "create a Temporary Directory!");
}

TEST_F(StartupTest, SecondInstanceForwardsItsImportsAndEnds) {
    // A lock held in this same process is enough to make the start see another instance. Once it
    // is released, the same home starts normally with 1.
    InstanceLock first;
    ASSERT_TRUE(first.TryAcquire(home.Path()));
    EXPECT_EQ(Start({"/i", "one.pwb", "/i", "two.pwb"}), 0);
    EXPECT_EQ(forwarded, (std::vector<std::string>{"one.pwb", "two.pwb"}));
    EXPECT_EQ(TheStartup().InstanceMutex, nullptr);
    first.Release();
    EXPECT_EQ(Start({}), 1);
}

TEST(ProgramOptions, HomeAndToday) {
    // A value may follow "=" or come as the next argument, and the stray "go" is no error.
    ProgramOptions o =
        ParseProgramOptions({"pw", "--home=/h", "--today", "2003-01-01T01:00:00", "go"});
    EXPECT_EQ(o.home, "/h");
    EXPECT_TRUE(o.hasToday);
    // Day 37622 is 1 January 2003 counted from 30 December 1899, and 3600 is one o'clock in
    // seconds.
    EXPECT_EQ(o.today, (DateTime{37622, 3600}));
    EXPECT_TRUE(o.error.empty());
    EXPECT_FALSE(ParseProgramOptions({"pw", "--today", "soon"}).error.empty());
    EXPECT_FALSE(ParseProgramOptions({"pw", "--home"}).error.empty());
}

TEST(HomeFolder, OptionThenEnvironmentThenXdg) {
    // The variable stays set while the option is tried, so the first check shows that the option
    // wins. XDG_DATA_HOME is tried with it removed, and that folder gets "pagewren/" added, where
    // the other two get just a slash.
    setenv("PAGEWREN_HOME", "/env/home", 1);
    EXPECT_EQ(ResolveHomeFolder("/opt/h"), "/opt/h/");
    EXPECT_EQ(ResolveHomeFolder(""), "/env/home/");
    unsetenv("PAGEWREN_HOME");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(ResolveHomeFolder(""), "/xdg/pagewren/");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace pw
