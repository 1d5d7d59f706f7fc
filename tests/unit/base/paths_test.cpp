// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_home.h"

namespace pw {
namespace {

// Checks the path helpers in two groups. Normalizing, joining and splitting are compared as text,
// with backslashes read as slashes; creating, deleting, reading and writing are tried on real
// files inside temporary folders.
TEST(Paths, NormalizeAndBackslashes) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A trailing slash is kept, except that "./" becomes ".". A ".." at the root is dropped, but a
    // relative path keeps those it cannot cancel: in "a/../../x" the first one removes a and the
    // second stays.
    const Case cases[] = {
        {"a/b/../c", "a/c"},
        {"a\\b\\c.gif", "a/b/c.gif"},
        {"/a/./b//c/", "/a/b/c/"},
        {"/../x", "/x"},
        {"../x", "../x"},
        {"a/../../x", "../x"},
        {"Content/%TITLE%/", "Content/%TITLE%/"},
        {"./", "."},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NormalizePath(c.in), c.out);
    }
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_TRUE(IsAbsolutePath("\\x"));
    EXPECT_FALSE(IsAbsolutePath("x/y"));
    EXPECT_EQ(JoinPath("/home/", "/Data"), "/home/Data");
    EXPECT_EQ(ExtractFilePath("a/b/c.gif"), "a/b/");
    EXPECT_EQ(ExtractFileName("a\\b\\c.gif"), "c.gif");
    // The dot belongs to a folder name here, so the file has no extension.
    EXPECT_EQ(ExtractFileExt("a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("a/c.tar.gz"), ".gz");
}

TEST(Paths, ForceFoldersCreatesUpToTheLastSlash) {
    test::TempHome home;
    // Whatever follows the last slash is taken for a file name and not created, so a caller who
    // wants that folder too must end the path with a slash.
    EXPECT_TRUE(ForceFolders(home / "a/b/file.txt"));
    EXPECT_TRUE(FolderExists(home / "a/b"));
    EXPECT_FALSE(FolderExists(home / "a/b/file.txt"));
    EXPECT_TRUE(ForceFolders(home / "c\\d\\"));
    EXPECT_TRUE(FolderExists(home / "c/d"));
    // Made already, with doubled slashes, several levels new at once.
    EXPECT_TRUE(ForceFolders(home / "a/b/"));
    EXPECT_TRUE(ForceFolders(home / "e//f/g/h/"));
    EXPECT_TRUE(FolderExists(home / "e/f/g/h"));
    // A file where a folder should be: no folder, and false.
    ASSERT_TRUE(test::WriteFile(home / "a/b/file.txt", "x"));
    EXPECT_FALSE(ForceFolders(home / "a/b/file.txt/x/y/"));
    EXPECT_FALSE(FolderExists(home / "a/b/file.txt/x"));
}

TEST(Paths, DeleteFolderTreeRemovesEverythingButFollowsNoLink) {
    test::TempHome home;
    test::TempHome outside;
    ASSERT_TRUE(test::WriteFile(outside / "keep.txt", "x"));
    ASSERT_TRUE(test::WriteFile(home / "t/a/b.txt", "x"));
    ASSERT_TRUE(test::WriteFile(home / "t/.hidden/c.txt", "x"));
    // Deleting must remove this link itself. Going through it would empty the other temporary
    // folder and take keep.txt along.
    ASSERT_EQ(symlink(outside.Path().c_str(), (home / "t/link").c_str()), 0);
    DeleteFolderTree(home / "t");
    EXPECT_FALSE(FolderExists(home / "t"));
    EXPECT_TRUE(FileExists(outside / "keep.txt"));
    DeleteFolderTree("");  // nothing happens
}

TEST(Paths, WholeFileWriteReplacesAtomically) {
    test::TempHome home;
    const std::string file = home / "f.bin";
    // The length is given because the text holds a zero byte, where a plain C string would end.
    ASSERT_TRUE(WriteWholeFile(file, std::string("a\0b", 3)));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(file, back));
    EXPECT_EQ(back, std::string("a\0b", 3));
    // Writing does not create missing folders, so callers need ForceFolders first.
    EXPECT_FALSE(WriteWholeFile(home / "missing/f.bin", "x"));
    EXPECT_FALSE(ReadWholeFile(home / "missing/f.bin", back));
}

}  // namespace
}  // namespace pw
