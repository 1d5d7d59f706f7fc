// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/schema.h"

#include <set>

#include "core/base/text.h"
#include "core/storage/sqlite_db.h"
#include "core/storage/storage_error.h"

namespace pw {

namespace {

// Text columns compare without regard to ASCII case, in indexes and lookups
// alike. Memo fields (Scripts, Variables, Output) are blobs so their bytes
// come back exactly as stored.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE Content (
  id INTEGER PRIMARY KEY,
  FileType INTEGER NOT NULL DEFAULT 0,
  HandlingType INTEGER NOT NULL DEFAULT 0,
  FeaturesDays INTEGER NOT NULL DEFAULT 0,
  OffsetDays INTEGER NOT NULL DEFAULT 0,
  ArchiveDays INTEGER NOT NULL DEFAULT 0,
  LastDownloaded INTEGER NOT NULL DEFAULT 0,
  LastDownloadTime INTEGER NOT NULL DEFAULT 0,
  NextDownloadDate INTEGER NOT NULL DEFAULT 0,
  NextDownloadTime INTEGER NOT NULL DEFAULT 0,
  LastCounter INTEGER NOT NULL DEFAULT 0,
  "Group" INTEGER NOT NULL DEFAULT 0,
  Subscribed INTEGER NOT NULL DEFAULT 0,
  Routines INTEGER NOT NULL DEFAULT 0,
  Title TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Author TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Scripts BLOB NOT NULL DEFAULT x'',
  Variables BLOB NOT NULL DEFAULT x''
);
CREATE INDEX Content_Group ON Content("Group");
CREATE INDEX Content_Subscribed ON Content(Subscribed);
CREATE INDEX Content_Title ON Content(Title COLLATE NOCASE);

CREATE TABLE General (
  Type TEXT NOT NULL COLLATE NOCASE,
  Value TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
CREATE UNIQUE INDEX General_Type ON General(Type COLLATE NOCASE);

CREATE TABLE Groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  "Group" TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Parent INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Groups_Group ON Groups("Group" COLLATE NOCASE);

CREATE TABLE Retrieved (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Content_Id INTEGER NOT NULL DEFAULT 0,
  Content_Date INTEGER NOT NULL DEFAULT 0,
  Viewed INTEGER NOT NULL DEFAULT 0,
  Download_Date INTEGER NOT NULL DEFAULT 0,
  File TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  Flags INTEGER NOT NULL DEFAULT 0,
  Output BLOB NOT NULL DEFAULT x''
);
CREATE INDEX Retrieved_Content_Id ON Retrieved(Content_Id, Content_Date);
CREATE INDEX Retrieved_Content_Date ON Retrieved(Content_Date, Viewed);
CREATE INDEX Retrieved_Download_Date ON Retrieved(Download_Date);
CREATE INDEX Retrieved_FileName ON Retrieved(File COLLATE NOCASE);

CREATE TABLE Tips (
  id INTEGER PRIMARY KEY,
  Tip TEXT NOT NULL DEFAULT ''
);

-- Ids of bookmarks made here come from this counter, which never goes back:
-- neither a distributed id (100000000 and up) nor the id of a deleted
-- bookmark, whose items stay in Retrieved, is handed out again.
CREATE TABLE LocalContentIds (
  NextId INTEGER NOT NULL
);
INSERT INTO LocalContentIds (NextId) VALUES (1);

INSERT INTO Groups (id, "Group", Parent) VALUES (1, 'General', 0);
)sql";

// The articles of feed items (with their texts, enclosures and the per-feed
// options), added to databases of every age on open (IF
// NOT EXISTS: an older database gains them in place). An article names the
// newest item that held it (Retrieved_Id) and the day it was last in the
// feed (LastSeen); its key is unique per bookmark.
constexpr const char* kCreateArticles = R"sql(
CREATE TABLE IF NOT EXISTS Articles (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Content_Id INTEGER NOT NULL,
  Retrieved_Id INTEGER NOT NULL DEFAULT 0,
  ArticleKey TEXT NOT NULL,
  Title TEXT NOT NULL DEFAULT '',
  Link TEXT NOT NULL DEFAULT '',
  Author TEXT NOT NULL DEFAULT '',
  Published INTEGER NOT NULL DEFAULT 0,
  Thumbnail TEXT NOT NULL DEFAULT '',
  Read INTEGER NOT NULL DEFAULT 0,
  FirstSeen INTEGER NOT NULL DEFAULT 0,
  LastSeen INTEGER NOT NULL DEFAULT 0,
  Enclosures INTEGER NOT NULL DEFAULT 0,
  Digest INTEGER NOT NULL DEFAULT 0,
  Hidden INTEGER NOT NULL DEFAULT 0
);
-- The long texts apart, so that counts and lists read small rows only.
CREATE TABLE IF NOT EXISTS ArticleTexts (
  Article_Id INTEGER PRIMARY KEY,
  Summary TEXT NOT NULL DEFAULT '',
  Content TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX IF NOT EXISTS Articles_Key ON Articles(Content_Id, ArticleKey);
CREATE INDEX IF NOT EXISTS Articles_Unread ON Articles(Read, Content_Id);
CREATE INDEX IF NOT EXISTS Articles_Feed_Newest ON Articles(Content_Id, Published DESC, id DESC);
CREATE INDEX IF NOT EXISTS Articles_Newest ON Articles(Published DESC, id DESC);
CREATE INDEX IF NOT EXISTS Articles_Retrieved ON Articles(Retrieved_Id);

CREATE TABLE IF NOT EXISTS Enclosures (
  Article_Id INTEGER NOT NULL,
  Position INTEGER NOT NULL DEFAULT 0,
  Url TEXT NOT NULL DEFAULT '',
  Type TEXT NOT NULL DEFAULT '',
  Length INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS Enclosures_Article ON Enclosures(Article_Id, Position);

-- Per feed bookmark: download new enclosures by themselves, up to a size.
CREATE TABLE IF NOT EXISTS FeedOptions (
  Content_Id INTEGER PRIMARY KEY,
  AutoEnclosures INTEGER NOT NULL DEFAULT 0,
  MaxEnclosureMB INTEGER NOT NULL DEFAULT 0
);

-- Rules of a feed bookmark (Content_Id) or of a group (Group_Id), in order;
-- the values are words ('title', 'words', 'hide', ...). They go with their
-- bookmark or group.
CREATE TABLE IF NOT EXISTS FeedRules (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  Content_Id INTEGER NOT NULL DEFAULT 0,
  Group_Id INTEGER NOT NULL DEFAULT 0,
  Position INTEGER NOT NULL DEFAULT 0,
  Field TEXT NOT NULL DEFAULT 'any',
  MatchKind TEXT NOT NULL DEFAULT 'words',
  Pattern TEXT NOT NULL DEFAULT '',
  Action TEXT NOT NULL DEFAULT 'hide'
);
CREATE INDEX IF NOT EXISTS FeedRules_Owner ON FeedRules(Content_Id, Group_Id, Position);
CREATE TRIGGER IF NOT EXISTS FeedRules_Bookmark_Gone AFTER DELETE ON Content BEGIN
  DELETE FROM FeedRules WHERE Content_Id = old.id;
END;
CREATE TRIGGER IF NOT EXISTS FeedRules_Group_Gone AFTER DELETE ON Groups BEGIN
  DELETE FROM FeedRules WHERE Group_Id = old.id;
END;
)sql";

// Articles of a database from before the rules gain their hidden mark; the
// column's default needs no rewrite of the stored rows.
constexpr const char* kAddHiddenColumn =
    "ALTER TABLE Articles ADD COLUMN Hidden INTEGER NOT NULL DEFAULT 0";

// Download_Date leads, so the rows of one day lie side by side, and id comes next, so they are
// read in id order without a sort. The remaining columns are there only to be read from the index;
// a query that needs a further column has to go to the table again.
constexpr const char* kCreateDayListIndex =
    "CREATE INDEX IF NOT EXISTS Retrieved_Day_List ON Retrieved(Download_Date, id, Flags, "
    "Content_Id, Content_Date, Viewed, File)";

}  // namespace

// The tables without which PrepareSchema refuses a database. They are the ones kCreateSchema
// makes; those of kCreateArticles are left out on purpose, since an older database gains them on a
// writable open and may lack them on a read-only one. A name added here would shut out existing
// databases that do not have that table.
const std::vector<std::string>& RequiredTables() {
    static const std::vector<std::string> tables = {"Content",   "General", "Groups",
                                                    "Retrieved", "Tips",    "LocalContentIds"};
    return tables;
}

// The position in the list becomes the id: CreateSchema stores the first tip as 1, the second as 2
// and so on. The tips are written only when a database is created, so a change here does not reach
// existing ones. A text over 255 bytes is cut when stored.
const std::vector<std::string>& SeedTips() {
    // Each tip is one literal split over lines, not a list missing commas.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    static const std::vector<std::string> tips = {
        "Press Go to collect every subscribed bookmark that is due. Days you missed are caught "
        "up, as far back as each bookmark's archive setting allows.",
        "The calendar marks the days that hold items. Pick a day to see everything collected for "
        "it; days with items you have not seen yet stand out.",
        "The list of new items shows what was collected today. An item you open is marked as "
        "seen.",
        "The add-bookmark wizard makes a bookmark for a daily comic, a picture, a piece of a page "
        "or an embedded object, and writes its script for you.",
        "In the wizard you can pick the wanted picture or text right on the live page: click it, "
        "and Pagewren works out how to find it again on the next day.",
        "Add an RSS feed by its address. Feed items are shown through the template of your "
        "choice.",
        "With automatic refresh on, feeds are checked again when the refresh interval has run "
        "out. Set the interval in the preferences.",
        "Bookmarks live in groups. Drag a bookmark or a group onto another group in the "
        "Subscriptions tab to move it there.",
        "Untick a bookmark in the Subscriptions tab to leave it out of download runs without "
        "deleting it.",
        "Export chosen bookmarks to a .pwb bookmark file to share them or to take them to "
        "another computer.",
        "Open a .pwb bookmark file with Pagewren, or start Pagewren with /i and the file's name, "
        "to import the bookmarks it holds.",
        "A bookmark file named update.pwb in Pagewren's home folder is imported at the next "
        "start and then deleted.",
        "Feed items are shown through the XSL templates in the Templates folder. Copy one and "
        "change it to give your feeds a look of their own.",
        "Choose how the viewer changes pages in the preferences: no transition, fade, dissolve "
        "or wipe.",
        "Every bookmark carries a short script. Open a bookmark in the edit window to read or "
        "change it.",
        "pagewren-cli run collects the due bookmarks without a window, for example from a timer "
        "or over a remote shell.",
        "Collected files are saved under the Content folder, in one folder per bookmark title, "
        "unless you change the folder pattern in the preferences.",
        "Disk cleanup removes old items and their files, bookmark by bookmark, up to a day you "
        "choose.",
        "More download threads fetch several bookmarks at once. Set their number, up to 10, in "
        "the preferences.",
        "Behind a proxy? Enter its host, port and, when it asks for them, user name and password "
        "in the preferences. The password is stored encrypted.",
        "Pagewren can start a download run by itself right after it starts. Turn this on or off "
        "in the preferences.",
        "Something did not arrive? The error log lists every failure together with the bookmark "
        "it came from.",
        "Bookmarks keep variables from one run to the next, such as a running counter or the "
        "time to live of a feed.",
        "Minimise Pagewren to the notification area to keep it running quietly while your feeds "
        "refresh.",
    };
    // NOLINTEND(bugprone-suspicious-missing-comma)
    return tips;
}

namespace {

// The names come back in lower case because SQLite treats table names without regard to case.
// Look-ups in the set must use lower case too: Content is found as "content" and not as "Content".
// A new, empty file gives an empty set, which PrepareSchema takes as part of the sign that the
// schema has yet to be created.
std::set<std::string> TableNames(SqliteDb& db) {
    std::set<std::string> names;
    auto q = db.Use("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (q->Step()) names.insert(ToLowerAscii(q->Text(0)));
    return names;
}

// SQLite reports 0 for application_id and user_version when they were never set, so the 0 returned
// for a missing row reads the same as "not set".
int64_t PragmaInt(SqliteDb& db, const char* sql) {
    auto q = db.Use(sql);
    return q->Step() ? q->Int(0) : 0;
}

// Fills an empty database in one transaction: tables, first rows, tips and the two numbers in the
// file header. They have to arrive together, because a file that had tables but no application id
// would be refused by PrepareSchema on the next open instead of being created afresh.
void CreateSchema(SqliteDb& db) {
    WriteTransaction tx(db);
    db.Exec(kCreateSchema);
    // Has to follow kCreateSchema: the triggers that delete feed rules are attached to Content and
    // Groups, and SQLite does not create a trigger on a table that does not exist.
    db.Exec(kCreateArticles);
    {
        // One statement serves the whole list, and the enclosing block gives the handle up before
        // the header is written and the transaction commits.
        auto insert = db.Use("INSERT INTO Tips (id, Tip) VALUES (?, ?)");
        int64_t number = 1;
        for (const std::string& tip : SeedTips()) {
            insert->Bind(1, number++).BindText(2, TruncateUtf8(tip, 255));
            insert->Run();
            // SQLite accepts new values for a statement that has been stepped only after a reset.
            insert->Reset();
        }
    }
    db.Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    db.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    tx.Commit();
}

}  // namespace

// Brings an opened database to the state the program needs, or throws StorageError. An empty file
// gets the whole schema, a file with another application id is refused, and so is one that lacks a
// required table. Only then does a writable open add what an older database does not have yet. A
// read-only open changes nothing in the file, so its caller may meet a database without the newer
// tables and can ask the Has functions below.
void PrepareSchema(SqliteDb& db, bool readOnly) {
    // Reading the header first: a file that is no database at all fails here.
    int64_t applicationId = PragmaInt(db, "PRAGMA application_id");
    std::set<std::string> tables = TableNames(db);

    // Both signs are needed. A database of another program may well have no application id, but it
    // has tables; it then goes to the comparison below instead of getting this schema written into
    // it.
    if (applicationId == 0 && tables.empty()) {
        if (readOnly) {
            throw StorageError("The database \"" + db.Path() +
                               "\" is empty and cannot be "
                               "created read-only.");
        }
        // SQLite cannot switch to WAL inside a transaction, so this comes before CreateSchema
        // opens one.
        db.Exec("PRAGMA journal_mode = WAL");
        db.Exec("PRAGMA synchronous = NORMAL");
        CreateSchema(db);
        // The set read above is still empty; without a second reading the check below would miss
        // the tables just created.
        tables = TableNames(db);
    } else if (applicationId != kApplicationId) {
        throw StorageError("The file \"" + db.Path() + "\" is not a Pagewren database.");
    }

    // Runs before the upgrade, so a damaged or foreign file is refused before anything is added to
    // it. It also makes sure that Content and Groups exist for the triggers in kCreateArticles.
    for (const std::string& table : RequiredTables()) {
        if (!tables.count(ToLowerAscii(table))) {
            throw StorageError("The Pagewren database \"" + db.Path() + "\" lacks the table \"" +
                               table + "\".");
        }
    }

    if (!readOnly) {
        // WAL mode is kept in the file, so for a database already in that mode this changes
        // nothing; an older one is switched here, again outside a transaction.
        db.Exec("PRAGMA journal_mode = WAL");
        // The version number alone does not decide: a database that carries the current number but
        // lacks, say, FeedRules is completed as well. When all three tests pass, the write
        // transaction is skipped.
        if (PragmaInt(db, "PRAGMA user_version") < kSchemaVersion || !HasArticleTables(db) ||
            !HasFeedRuleTables(db)) {
            WriteTransaction tx(db);
            db.Exec(kCreateArticles);
            // The order matters. If Articles was missing, the step above has just made it with
            // Hidden, and adding the column again would fail. If it was there from before the
            // rules, IF NOT EXISTS left it as it was, and the column is added now.
            if (!HasHiddenColumn(db)) db.Exec(kAddHiddenColumn);
            // Raised in the same transaction as the tables, so the number does not claim a schema
            // that was not stored.
            db.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
            tx.Commit();
        }
        // The list of new items reads these columns of one download day:
        // from this index alone, without the table's pages and the Output
        // blobs inline in them. A store of any age gains it here; the rows
        // themselves are not rewritten.
        db.Exec(kCreateDayListIndex);
    }
    // Unlike the WAL mode, this setting belongs to the connection and is not kept in the file, so
    // it is set on each open, read-only ones included.
    db.Exec("PRAGMA synchronous = NORMAL");
}

// True only when the four tables are there together. FeedRules and the Hidden column came later
// and are asked for by HasFeedRuleTables. The names are in lower case to match what TableNames
// returns.
bool HasArticleTables(SqliteDb& db) {
    std::set<std::string> tables = TableNames(db);
    return tables.count("articles") && tables.count("articletexts") && tables.count("enclosures") &&
           tables.count("feedoptions");
}

bool HasHiddenColumn(SqliteDb& db) {
    auto q = db.Use("SELECT 1 FROM pragma_table_info('Articles') WHERE name = 'Hidden'");
    const bool found = q->Step();
    // Stepping stops at the first row, which leaves the statement active. The reset ends it before
    // PrepareSchema goes on to alter the table or commit.
    q->Reset();
    return found;
}

// Rules need both parts: the table that holds them and the column in which a hidden article is
// marked. With either one missing the answer is false, which makes a writable open run the
// upgrade.
bool HasFeedRuleTables(SqliteDb& db) {
    return TableNames(db).count("feedrules") && HasHiddenColumn(db);
}

}  // namespace pw
