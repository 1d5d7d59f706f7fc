#include "core/exchange/bookmark_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bookmark_fixture.h"
#include "core/storage/storage_error.h"

namespace pw::test {
namespace {

class BookmarkImportFileTest : public BookmarkTest {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = home_ / name;
        EXPECT_TRUE(WriteFile(path, text));
        return path;
    }
    std::vector<std::string> shown_;
    ImportStatusFn status_ = [this](const std::string& s) { shown_.push_back(s); };
};

TEST_F(BookmarkImportFileTest, ImportsAnExistingFileAndReportsWhatItDid) {
    std::vector<std::string> announced;
    Dm().OnContentAdded = [&](const Content_Info& info) { announced.push_back(info.Title); };
    Import(File({{"Old", "s"}}));
    announced.clear();
    std::string path = Write(
        "in.pwb", File({{"Old", "s"}, {"New", "s"}, {"", "s"}}) + "<PWB VERSION=1><X></Y></PWB>");

    BookmarkImportResult r = ImportBookmarkFile(Dm(), path, &answers_, status_);

    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.counts.added, 1);
    EXPECT_EQ(r.counts.skipped, 1);
    EXPECT_EQ(r.counts.dropped, 1);
    EXPECT_EQ(r.parseErrors, 0);  // outside a record an end tag is not checked
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(announced, (std::vector<std::string>{"New"}));
    EXPECT_EQ(shown_, (std::vector<std::string>{"Importing..."}));
}

TEST_F(BookmarkImportFileTest, MissingFileOrFolderIsIgnoredQuietly) {
    std::filesystem::create_directory(home_ / "folder.pwb");
    for (const std::string& path : {home_ / "missing.pwb", home_ / "folder.pwb"}) {
        SCOPED_TRACE(path);
        BookmarkImportResult r = ImportBookmarkFile(Dm(), path, &answers_, status_);
        EXPECT_FALSE(r.found);
        EXPECT_FALSE(r.read);
    }
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(answers_.asked.empty());
    EXPECT_TRUE(Titles().empty());
}

TEST_F(BookmarkImportFileTest, StartupImportsArgumentsInOrderThenUpdateFileWhichIsDeleted) {
    std::string a = Write("a.pwb", File({{"Shared", "from a"}, {"A only", "s"}}));
    std::string b = Write("b.pwb", File({{"Shared", "from b"}, {"B only", "s"}}));
    std::string update = Write("update.pwb", File({{"Update", "s"}, {"A only", "s"}}));

    std::vector<BookmarkImportResult> results =
        RunStartupImports(Dm(), {a, home_ / "missing.pwb", b}, home_.Path(), &answers_, status_);

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].path, a);
    EXPECT_EQ(results[1].path, b);
    EXPECT_EQ(results[2].path, update);
    EXPECT_EQ(results[2].counts.added, 1);
    EXPECT_EQ(results[2].counts.skipped, 1);
    EXPECT_EQ(ByTitle("Shared").Scripts, "from a");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Shared", "A only", "B only", "Update"}));
    EXPECT_FALSE(std::filesystem::exists(update));
    EXPECT_TRUE(std::filesystem::exists(a));
}

TEST_F(BookmarkImportFileTest, UpdateFileOfANewerFormatAsksOnceAndIsDeleted) {
    std::string update = Write("update.pwb", "<PWB VERSION=2><CONTENT></CONTENT></PWB>");
    std::vector<BookmarkImportResult> results =
        RunStartupImports(Dm(), {}, home_.Path(), &answers_, status_);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].counts.newerVersions, 1);
    EXPECT_EQ(answers_.asked.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(update));
}

TEST_F(BookmarkImportFileTest, NoFilesMeansNoResults) {
    EXPECT_TRUE(RunStartupImports(Dm(), {}, home_.Path(), &answers_, status_).empty());
    EXPECT_TRUE(shown_.empty());
}

TEST_F(BookmarkImportFileTest, DatabaseFailureStopsTheImportAndKeepsTheUpdateFile) {
    Dm();  // creates the database
    dm_.reset();
    TDM::Options readOnly;
    readOnly.readOnly = true;
    TDM dm(home_.Path() + "Data/", settings_, readOnly);
    std::string update = Write("update.pwb", File({{"One", "s"}, {"Two", "s"}}));

    std::vector<BookmarkImportResult> results =
        RunStartupImports(dm, {}, home_.Path(), &answers_, status_);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].error.empty());
    EXPECT_EQ(results[0].counts.added, 0);
    EXPECT_TRUE(std::filesystem::exists(update));
    EXPECT_TRUE(Titles(&dm).empty());
}

}  // namespace
}  // namespace pw::test
