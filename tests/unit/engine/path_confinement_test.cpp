// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/engine/path_confinement.h"
#include "support/temp_home.h"

namespace pw {
namespace {

using test::TempHome;

// A home with the default folder settings, an outside folder beside it and
// a few links.
class PathConfinementTest : public ::testing::Test {
  protected:
    // Must stay above home and outside: members are initialized in the order of declaration, and
    // both paths are built from root.
    TempHome root;
    std::string home = root / "home/";
    std::string outside = root / "outside/";

    // The links cover the different ways out: a folder outside, a file outside and a target that
    // does not exist, plus one link that leads back into Content.
    void SetUp() override {
        ASSERT_TRUE(ForceFolders(home + "Content/"));
        ASSERT_TRUE(ForceFolders(outside));
        ASSERT_TRUE(test::WriteFile(outside + "secret.txt", "secret"));
        ASSERT_EQ(::symlink(outside.c_str(), (home + "Content/out").c_str()), 0);
        ASSERT_EQ(
            ::symlink((outside + "secret.txt").c_str(), (home + "Content/secret.gif").c_str()), 0);
        // Creating a link does not need its target to exist, so this succeeds although there is no
        // nothing.txt.
        ASSERT_EQ(
            ::symlink((outside + "nothing.txt").c_str(), (home + "Content/dangling.gif").c_str()),
            0);
        ASSERT_EQ(::symlink((home + "Content/").c_str(), (home + "Content/self").c_str()), 0);
    }

    // Relative settings lie under the home, and a setting is cut at its first % code, so
    // "Content/%TITLE%/" opens the whole of Content/. Settings passed in replace the defaults and
    // are not added to them.
    PathConfinement Confinement(const std::vector<std::string>& settings = {
                                    "Content/%TITLE%/", "Support/", "Templates/"}) {
        return PathConfinement(home, settings);
    }
};

TEST_F(PathConfinementTest, AcceptsPathsInsideTheProgramFolders) {
    struct Case {
        std::string path;
        std::string expected;
    };
    // The result is an absolute path with backslashes turned, "." and ".." worked out and doubled
    // slashes removed, while a trailing slash is kept. The files need not exist. A link that stays
    // inside keeps its own name in the result and is not replaced by its target.
    const std::vector<Case> cases = {
        {"Content/Daily Strip/Daily Strip-120103.gif",
         home + "Content/Daily Strip/Daily Strip-120103.gif"},
        {"Content\\Daily Strip\\a.gif", home + "Content/Daily Strip/a.gif"},
        {home + "Support/a.css", home + "Support/a.css"},
        {"Content/./x/../a.gif", home + "Content/a.gif"},
        {"Content//a.gif", home + "Content/a.gif"},
        {"Content/new/", home + "Content/new/"},
        {"Content/self/a.gif", home + "Content/self/a.gif"},  // a link that stays inside
    };
    const PathConfinement confinement = Confinement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto resolved = confinement.Resolve(c.path);
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(*resolved, c.expected);
    }
}

TEST_F(PathConfinementTest, RefusesPathsThatLeadOutside) {
    // Some paths leave by their text alone: "Content/../../outside/secret.txt" shortens to
    // "../outside/secret.txt", which is above the home. Others look fine as text and leave only
    // through a link, so the file system has to be asked too. The last ones stay in the home but
    // lie in none of the folders named in the settings. An empty path is refused as well.
    const std::vector<std::string> cases = {
        "",
        "/etc/passwd",
        "../outside/secret.txt",
        "Content/../../outside/secret.txt",
        "Content\\..\\..\\outside\\x.gif",  // a title with parent segments, written with
                                            // backslashes
        "/../../etc/passwd",
        root / "home2/x",        // a sibling whose name begins like the home
        "Content/out/x.gif",     // through a link to a folder outside
        "Content/secret.gif",    // a link to a file outside
        "Content/dangling.gif",  // a link to nothing: writing would follow it
        "Content/out/../../../outside/x",
        "Updates/PWU-1.2.run",  // the home itself is not open to scripts
        "Data/pagewren.db",
        "Pagewren.ERR",
    };
    const PathConfinement confinement = Confinement();
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(confinement.Resolve(path).has_value());
    }
}

TEST_F(PathConfinementTest, AbsoluteFolderSettingsAreAllowedToo) {
    // Content/ is not in this list, so only the outside folder, Support/ and Templates/ are open.
    const PathConfinement confinement =
        Confinement({outside + "%TITLE%/", "Support/", "Templates/"});
    // With value_or a refusal shows up as a failed comparison with "" instead of reading an empty
    // optional.
    EXPECT_EQ(confinement.Resolve(outside + "Daily/a.gif").value_or(""), outside + "Daily/a.gif");
    EXPECT_FALSE(confinement.Resolve(root / "elsewhere/a.gif").has_value());
    // Only the part before the first code counts: "Comics%TITLE%" allows its folder.
    const PathConfinement partial =
        Confinement({outside + "x/Comics%TITLE%/", "Support/", "Templates/"});
    // The setting is cut to "x/Comics" and then to its folder x/, so any name in x/ is accepted,
    // while y/ beside it is not.
    EXPECT_TRUE(partial.Resolve(outside + "x/ComicsDaily/a.gif").has_value());
    EXPECT_FALSE(partial.Resolve(outside + "y/a.gif").has_value());
}

TEST_F(PathConfinementTest, AllowedPrefixCoversTheFolderThePathLiesIn) {
    const PathConfinement confinement =
        Confinement({outside + "%TITLE%/", "Support/", "Templates/"});
    // The length counts the folder's closing slash. A result of 0 means that no allowed folder
    // holds the path, as for Content/ below, which these settings leave out.
    EXPECT_EQ(confinement.AllowedPrefixLength(home + "Support/a.css"), (home + "Support/").size());
    EXPECT_EQ(confinement.AllowedPrefixLength(home + "Content/a.gif"), 0u);
    EXPECT_EQ(confinement.AllowedPrefixLength(outside + "a/b.gif"), outside.size());
    EXPECT_EQ(confinement.AllowedPrefixLength("/etc/passwd"), 0u);
}

// A folder setting that names the home itself still keeps scripts away from
// the program's own files.
TEST_F(PathConfinementTest, ProgramFilesStayClosedWhateverTheSettingsName) {
    const std::string keyFile = outside + "key";
    // The setting "/" opens the whole file system, so the refusals below can come only from the
    // list of program files, which must win over the settings. The key file lies outside the home
    // and is closed because it is named here.
    const PathConfinement confinement(home, {"./", "/", "Templates/"},
                                      ProgramFilesIn(home, {keyFile}));
    EXPECT_EQ(confinement.Resolve("a.gif").value_or(""), home + "a.gif");
    // Closed names also cover their companions, such as the database's "-wal" file and the ".old"
    // error log, and the Data folder itself. The path with "x/.." shows that the comparison is
    // made after normalizing.
    for (const std::string& path :
         {std::string("Data/pagewren.db"), std::string("Data/x/../pagewren.db-wal"),
          std::string("./Pagewren.ERR"), std::string("Pagewren.ERR.old"),
          std::string("Pagewren.lock"), std::string("PWOutput.htm"), std::string("Data"),
          home + "Updates/PWU-1.run", keyFile}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(confinement.Resolve(path).has_value());
    }
    // Through a link to the data folder as well.
    ASSERT_TRUE(ForceFolders(home + "Data/"));
    // The link is made after the confinement object, so links have to be followed at each Resolve
    // and not once at construction.
    ASSERT_EQ(::symlink((home + "Data").c_str(), (home + "Content/data").c_str()), 0);
    EXPECT_FALSE(confinement.Resolve("Content/data/pagewren.db").has_value());
}

TEST_F(PathConfinementTest, WritesNewFilesAndReplacesWholeOnes) {
    const PathConfinement confinement = Confinement();
    // WriteFile does not create folders; without this step the first write would fail with ENOENT,
    // as the one into Content/New does below.
    ASSERT_TRUE(ForceFolders(home + "Content/Strip/"));
    const std::string file = home + "Content/Strip/a.gif";
    using Write = PathConfinement::Write;
    // The result is 0 or an errno value. CreateNew refuses an existing file with EEXIST and leaves
    // its contents alone; Replace exchanges them.
    EXPECT_EQ(confinement.WriteFile(file, "one", Write::CreateNew), 0);
    EXPECT_EQ(confinement.WriteFile(file, "two", Write::CreateNew), EEXIST);
    EXPECT_EQ(test::ReadFile(file), "one");
    EXPECT_EQ(confinement.WriteFile(file, "three", Write::Replace), 0);
    EXPECT_EQ(test::ReadFile(file), "three");
    EXPECT_EQ(confinement.WriteFile(home + "Content/New/a.gif", "x", Write::CreateNew), ENOENT);
    // A link at the end is never written through, even one that stays inside.
    ASSERT_EQ(::symlink(file.c_str(), (home + "Content/Strip/link.gif").c_str()), 0);
    // The link's own name counts as taken, so the answer is EEXIST although its target is an
    // allowed file, and that file must still read "three".
    EXPECT_EQ(confinement.WriteFile(home + "Content/Strip/link.gif", "four", Write::CreateNew),
              EEXIST);
    EXPECT_EQ(test::ReadFile(file), "three");
    EXPECT_EQ(confinement.WriteFile(outside + "x.gif", "x", Write::CreateNew), EACCES);
    // Replace is refused too when the name is a link to a file outside, and the secret file must
    // keep its contents.
    EXPECT_EQ(confinement.WriteFile(home + "Content/secret.gif", "x", Write::Replace), EACCES);
    EXPECT_EQ(test::ReadFile(outside + "secret.txt"), "secret");
    // Nothing half-written stays beside the files.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home + "Content/Strip"))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before comparing. Any
    // leftover temporary file would appear as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.gif", "link.gif"}));
}

// A folder checked once and then swapped for a link out of the content
// folder, between two saves of the same run, is refused at the second.
TEST_F(PathConfinementTest, AFolderSwappedAfterItsCheckIsRefused) {
    struct Case {
        const char* name;
        bool moveOut;  // the folder itself moves outside and a link leads to it
    };
    for (const Case& c : {Case{"replaced by a link", false}, Case{"moved out, linked", true}}) {
        SCOPED_TRACE(c.name);
        // One object serves both saves of a pass, so an answer remembered from the first check
        // would wrongly let the second one through.
        const PathConfinement confinement = Confinement();
        const std::string folder = home + "Content/Strip";
        const std::string moved = outside + "Strip";
        std::filesystem::remove_all(folder);
        // Clears what the first pass left outside, so that the second starts with neither folder
        // in place.
        std::filesystem::remove_all(moved);
        ASSERT_TRUE(ForceFolders(folder + "/"));
        ASSERT_TRUE(confinement.Resolve("Content/Strip/a.gif").has_value());
        ASSERT_EQ(confinement.WriteFile(folder + "/a.gif", "a", PathConfinement::Write::CreateNew),
                  0);
        if (c.moveOut) {
            // After the move this is still the same directory with a.gif in it, so recognizing the
            // folder again is not enough; where it now lies has to be checked.
            ASSERT_EQ(::rename(folder.c_str(), moved.c_str()), 0);
        } else {
            std::filesystem::remove_all(folder);
            // Here the link leads to a new, empty folder outside, so a.gif does not exist there.
            ASSERT_TRUE(ForceFolders(moved + "/"));
        }
        ASSERT_EQ(::symlink(moved.c_str(), folder.c_str()), 0);
        EXPECT_FALSE(confinement.Resolve("Content/Strip/b.gif").has_value());
        // The path is passed without a successful Resolve before it, so WriteFile must make its
        // own check at the moment of writing.
        EXPECT_EQ(confinement.WriteFile(folder + "/b.gif", "b", PathConfinement::Write::CreateNew),
                  EACCES);
        EXPECT_EQ(confinement.WriteFile(folder + "/a.gif", "b", PathConfinement::Write::Replace),
                  EACCES);
        EXPECT_FALSE(std::filesystem::exists(moved + "/b.gif"));
        // The moved folder brought its file along, which must still read "a". In the other case
        // there is no file, and ReadFile gives an empty string.
        EXPECT_EQ(test::ReadFile(moved + "/a.gif"), c.moveOut ? "a" : "");
        // Removes the link itself and not the folder it points to, which frees the name for the
        // next pass.
        std::filesystem::remove(folder);
    }
}

TEST(PathIsInside, ComparesWholeFolderNames) {
    // A folder counts as inside itself, and a closing slash makes no difference. "/a/bc" begins
    // with the text "/a/b" but is another folder, so comparing prefixes alone would be wrong.
    EXPECT_TRUE(PathIsInside("/a/b/c", "/a/b"));
    EXPECT_TRUE(PathIsInside("/a/b", "/a/b/"));
    EXPECT_FALSE(PathIsInside("/a/bc", "/a/b"));
    EXPECT_FALSE(PathIsInside("/a", "/a/b"));
    EXPECT_TRUE(PathIsInside("/x", "/"));
}

}  // namespace
}  // namespace pw
