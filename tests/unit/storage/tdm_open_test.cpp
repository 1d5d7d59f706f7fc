// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "core/base/paths.h"
#include "core/storage/schema.h"
#include "storage_fixture.h"

namespace pw::test {
namespace {

// Runs SQL on the file through a connection of its own, as another program would.
std::string RawQuery(const std::string& path, const std::string& sql) {
    // The handle is closed at the end even when opening failed, because SQLite normally hands one
    // out in that case too.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string result;
    char* error = nullptr;
    // SQLite calls the lambda once for each result row. It has no captures, so it converts to the
    // plain C function pointer the API wants, and the result string reaches it through the void
    // pointer instead. Rows are joined like columns: the rows (1, 2) and (3, 4) come back as
    // "1|2|3|4".
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int columns, char** values, char**) {
            auto* text = static_cast<std::string*>(out);
            for (int i = 0; i < columns; ++i) {
                // The bar depends on text already collected, not on the column index, so a leading
                // empty value leaves no trace: "" and "a" give "a".
                if (!text->empty()) *text += '|';
                *text += values[i] ? values[i] : "NULL";
            }
            // Any other value would make SQLite stop the query and report it as aborted.
            return 0;
        },
        &result, &error);
    if (error) {
        ADD_FAILURE() << error;
        // The message was allocated by SQLite, so it has to go back through SQLite's own free
        // function.
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return result;
}

class TdmOpenTest : public StorageTest {};

TEST_F(TdmOpenTest, NewDatabaseHoldsDefaultGroupAndGaplessTips) {
    // The fixture builds its TDM on the first Dm() call, so the file can be checked only after
    // this line.
    TDM& dm = Dm();
    EXPECT_TRUE(FileExists(DbPath()));
    EXPECT_EQ(dm.GroupName(1), "General");

    int32_t count = dm.TipCount();
    EXPECT_GE(count, 20);
    // Tip numbers start at 1. A gap in the numbering would show up here as an empty text.
    for (int32_t n = 1; n <= count; ++n) {
        SCOPED_TRACE(n);
        std::string tip = dm.TipText(n);
        EXPECT_FALSE(tip.empty());
        EXPECT_LE(tip.size(), kTipSize);
    }
    // The numbers just outside the range, 0 and count + 1, give an empty text instead of an
    // exception.
    EXPECT_EQ(dm.TipText(0), "");
    EXPECT_EQ(dm.TipText(count + 1), "");

    std::string report;
    EXPECT_TRUE(dm.IntegrityCheck(report)) << report;
    // WAL mode is stored in the database file itself, which is why a separate connection can see
    // it.
    EXPECT_EQ(RawQuery(DbPath(), "PRAGMA journal_mode"), "wal");
}

TEST_F(TdmOpenTest, ReopeningKeepsRowsAndSeedsNothingTwice) {
    // Bookmark() leaves the id at 0; SaveContent writes the assigned one into info, and the load
    // below relies on it.
    Content_Info info = Bookmark("Daily Strip");
    Dm().SaveContent(info);
    Dm().SetSettingString("TemplateName", "dark.xsl");
    int32_t tips = Dm().TipCount();

    // Reopen() destroys the first TDM before it builds the next, so references from earlier Dm()
    // calls must not be used after this.
    TDM& dm = Reopen();
    const std::optional<Content_Info> loaded = dm.LoadContent(info.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Title, "Daily Strip");
    EXPECT_EQ(dm.GetSettingString("TemplateName", ""), "dark.xsl");
    EXPECT_EQ(dm.TipCount(), tips);
    EXPECT_EQ(dm.AllGroups().size(), 1u);
}

TEST_F(TdmOpenTest, BatchWritesAllOrNothing) {
    TDM& dm = Dm();
    Content_Info kept = Bookmark("Kept");
    Content_Info dropped = Bookmark("Dropped");
    {
        TDM::Batch batch(dm);
        dm.SaveContent(kept);
        dm.SetSettingInt("Threads", 2);
        batch.Commit();
    }
    {
        // This batch goes out of scope without Commit(), which has to undo both the bookmark and
        // the setting.
        TDM::Batch batch(dm);
        dm.SaveContent(dropped);
        dm.SetSettingInt("Threads", 5);
    }
    EXPECT_TRUE(dm.LoadContent(kept.id));
    EXPECT_FALSE(dm.LoadContent(dropped.id));
    // The fallback 1 differs from both written values, so a 2 can only come from the committed
    // batch.
    EXPECT_EQ(dm.GetSettingInt("Threads", 1), 2);
}

TEST_F(TdmOpenTest, DataFolderIsCreatedWhenMissing) {
    // Three folder levels are missing, and the path has no trailing slash, unlike DataPath(); the
    // module has to add the separator itself.
    std::string nested = home_.Path() + "a/b/Data";
    TDM dm(nested, settings_);
    EXPECT_TRUE(FileExists(nested + "/pagewren.db"));
}

TEST_F(TdmOpenTest, FileThatIsNotOursOrIncompleteFailsWithClearMessage) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dbPath)> prepare;
        std::string expected;
    };
    // Builds a preparation step that lets TDM create a complete database and then removes one
    // table. The table name is captured by value because the argument is gone by the time the step
    // runs.
    auto makeOurs = [this](const std::string& dropTable) {
        return [this, dropTable](const std::string& dbPath) {
            { TDM dm(DataPath(), settings_); }
            // The TDM above lives in a block of its own, so its connection is closed before the
            // table is dropped.
            RawQuery(dbPath, "DROP TABLE " + dropTable);
        };
    };
    std::vector<Case> cases = {
        {"text file",
         [](const std::string& p) { ASSERT_TRUE(WriteFile(p, std::string(4096, 'x'))); },
         "is not a Pagewren database"},
        {"another program's database",
         [](const std::string& p) { RawQuery(p, "CREATE TABLE notes (body TEXT)"); },
         "is not a Pagewren database"},
        {"without Tips", makeOurs("Tips"), "lacks the table \"Tips\""},
        {"without Retrieved", makeOurs("Retrieved"), "lacks the table \"Retrieved\""},
        {"without the id counter", makeOurs("LocalContentIds"),
         "lacks the table \"LocalContentIds\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the whole folder also takes away side files, such as a write-ahead log, that a
        // previous case may have left next to the database.
        DeleteFolderTree(DataPath());
        // The first two cases write the file without a TDM, so nothing else would create the
        // folder for them.
        ASSERT_TRUE(ForceFolders(DataPath()));
        c.prepare(DbPath());
        std::string before = ReadFile(DbPath());
        try {
            TDM dm(DataPath(), settings_);
            ADD_FAILURE() << "opened";
        } catch (const StorageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(DbPath()), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadFile(DbPath()), before) << "a refused file is left as it was";
    }
}

TEST_F(TdmOpenTest, LockedDatabaseRaisesStorageErrorAndRecovers) {
    Close();
    // A wait of 20 ms lets each blocked write below fail quickly.
    TDM dm(DataPath(), settings_, TDM::Options{.busyTimeoutMs = 20});
    Content_Info info = Bookmark("Kept");
    dm.SaveContent(info);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // In WAL mode this takes the write lock but still lets other connections read.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    struct Write {
        const char* name;
        std::function<void()> run;
    };
    std::vector<Write> writes = {
        {"setting", [&] { dm.SetSettingInt("Threads", 3); }},
        {"bookmark",
         [&] {
             Content_Info b = Bookmark("Blocked");
             dm.SaveContent(b);
         }},
        {"item",
         [&] {
             int32_t viewed = 0;
             bool replaced = false;
             dm.WriteRetrieved("f", info.id, kToday, 0, "t", "o", viewed, replaced);
         }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        try {
            w.run();
            ADD_FAILURE() << "wrote through a lock";
        } catch (const StorageError& e) {
            EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
        }
    }
    // The locks of the data module were released on the way out.
    EXPECT_TRUE(dm.LocksFree());

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The same write that failed above now succeeds on the same TDM, so the failure left no
    // half-open transaction behind.
    dm.SetSettingInt("Threads", 3);
    EXPECT_EQ(dm.GetSettingInt("Threads", 1), 3);
    EXPECT_TRUE(dm.RetrievedItems().Empty()) << "a failed write adds nothing to the list";
}

TEST_F(TdmOpenTest, ReadOnlyDatabaseReadsButRefusesWritesClearly) {
    Content_Info info = Bookmark("Kept");
    Dm().SaveContent(info);
    Close();

    // Read-only mode needs an existing file, so the bookmark was saved and the writing TDM closed
    // first.
    TDM dm(DataPath(), settings_, TDM::Options{.readOnly = true});
    EXPECT_TRUE(dm.LoadContent(info.id));
    try {
        dm.SetSubscribed(info.id, 0);
        ADD_FAILURE() << "wrote to a read-only database";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
    }
    const std::optional<Content_Info> loaded = dm.LoadContent(info.id);
    ASSERT_TRUE(loaded);
    // The bookmark starts with Subscribed at 1, so reading 1 back shows that the refused 0 was not
    // stored.
    EXPECT_EQ(loaded->Subscribed, 1);
}

TEST_F(TdmOpenTest, MissingDatabaseCannotBeOpenedReadOnly) {
    EXPECT_THROW(TDM(DataPath(), settings_, TDM::Options{.readOnly = true}), StorageError);
}

// A writer killed at any moment leaves a sound database with every row it
// had committed.
TEST_F(TdmOpenTest, KilledWriterLeavesEveryCommittedRow) {
    Dm();
    // An SQLite connection must not be carried across a fork.
    Close();  // the child opens its own connection
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        try {
            GlobalSettings settings;
            TDM dm(DataPath(), settings);
            // The loop has no end of its own; the child stops only when it is killed or through
            // one of the _exit calls.
            for (int32_t i = 0;; ++i) {
                Content_Info info = Bookmark("Bookmark " + std::to_string(i));
                info.Variables = {"N=" + std::to_string(i)};
                dm.SaveContent(info);
                int32_t viewed = 0;
                bool replaced = false;
                dm.WriteRetrieved("file" + std::to_string(i), info.id, kToday, 0, info.Title,
                                  std::string(2000, 'o'), viewed, replaced);
                // The number is sent only after both writes have returned, so every number in the
                // pipe stands for committed rows. _exit skips the cleanup of the test process that
                // the child was copied from.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
            }
        } catch (...) {
            _exit(1);
        }
    }
    // While the parent kept this end open, the read loop after the kill would wait forever instead
    // of seeing the end of the pipe.
    close(fds[1]);
    int32_t last = -1;
    int32_t value = 0;
    while (last < 300 && read(fds[0], &value, sizeof value) == sizeof value) last = value;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
    while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
    close(fds[0]);
    // Numbers still in the pipe at the kill were read as well, since their rows were committed
    // too, so last may be above 300.
    ASSERT_GE(last, 300);

    TDM& dm = Dm();
    std::string report;
    EXPECT_TRUE(dm.IntegrityCheck(report)) << report;
    std::vector<Content_Info> all = dm.AllContent();
    // There may be one bookmark more than reported, if the kill fell between a commit and its
    // number. With last = 300, at least 301 are needed for 0 to 300.
    ASSERT_GE(all.size(), static_cast<size_t>(last) + 1);
    for (int32_t i = 0; i <= last; ++i) {
        // This relies on AllContent() returning bookmarks in the order they were saved.
        const Content_Info& info = all[static_cast<size_t>(i)];
        ASSERT_EQ(info.Title, "Bookmark " + std::to_string(i));
        ASSERT_EQ(info.Variables, std::vector<std::string>{"N=" + std::to_string(i)});
        const std::optional<RetrievedRow> item = dm.FindRetrieved(info.id, kToday);
        ASSERT_TRUE(item) << i;
        ASSERT_EQ(item->File, "file" + std::to_string(i));
    }
    // And it takes new writes.
    Content_Info more = Bookmark("After the crash");
    dm.SaveContent(more);
    EXPECT_GT(more.id, all.back().id);
}

}  // namespace
}  // namespace pw::test
