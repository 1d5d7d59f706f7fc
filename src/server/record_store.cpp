// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/record_store.h"

#include <ctime>

namespace pw::server {

namespace {

// Keeps the server's records in one SQLite database: installations, releases, system messages, and
// a name/value table for what is published now. The administrative methods write the release, the
// notice and the server address into State, and CheckIns reads them back through Current to build
// its answers. CheckIns, Publish, SetNotice and AddMessage wrap their work in a write transaction,
// so their rows change together. Who still gets a notice is decided by comparing its number in
// State with the one in the installation's row.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS Installations ("
    " Installation TEXT PRIMARY KEY,"
    " FirstSeen TEXT NOT NULL,"
    " LastSeen TEXT NOT NULL,"
    " Version TEXT NOT NULL,"
    " Bookmarks INTEGER NOT NULL,"
    " CheckIns INTEGER NOT NULL,"
    " NoticeSeen INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS InstallationsLastSeen ON Installations (LastSeen);"
    "CREATE TABLE IF NOT EXISTS Releases ("
    " Version TEXT PRIMARY KEY,"
    " Installer TEXT NOT NULL,"
    " LockDown TEXT NOT NULL,"
    " Published TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS Messages ("
    " Number INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Text TEXT NOT NULL,"
    " Added TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS State (Name TEXT PRIMARY KEY, Value TEXT NOT NULL);";

// Keys of the State table.
constexpr const char* kVersion = "Version";
constexpr const char* kInstaller = "Installer";
constexpr const char* kLockDown = "LockDown";
constexpr const char* kServer = "Server";
constexpr const char* kNotice = "Notice";
// Kept as decimal text because Value is a TEXT column; readers turn it back with atoll.
constexpr const char* kNoticeNumber = "NoticeNumber";

}  // namespace

// Times are kept as fixed-width UTC text, so comparing two of them as strings compares them as
// times; the LastSeen query in Stats depends on that. UtcNow(-7) gives the moment 604800 seconds
// ago.
std::string UtcNow(int dayOffset) {
    const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(dayOffset) * 86400;
    std::tm parts{};
    // The _r form fills the caller's own buffer, which matters because log lines are stamped
    // before the log's lock is taken.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

RecordStore::RecordStore(const std::string& dataDir) {
    std::string folder = dataDir;
    // An empty dataDir gets no slash, which would point at the filesystem root; the database then
    // lands in the working directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // Check-ins of many clients and an administrator's command meet here:
    // WAL lets readers go on while one writes, the busy wait queues writers.
    db_ = SqliteDb::Open(folder + "pagewren-server.db", {.create = true, .busyTimeoutMs = 10000});
    db_.Exec("PRAGMA journal_mode = WAL");
    // A check-in is answered only once it is on disk; the server commits
    // check-ins in batches, so the sync per commit is shared.
    db_.Exec("PRAGMA synchronous = FULL");
    // Runs at each open and leaves existing tables as they are, so a column added to kSchema does
    // not reach a database made earlier.
    db_.Exec(kSchema);
}

void RecordStore::LeaveCheckpointsToOthers() {
    // The setting belongs to this connection, not to the file. From here on its commits only add
    // to the log, which grows until some connection checkpoints it.
    db_.Exec("PRAGMA wal_autocheckpoint = 0");
}

void RecordStore::Checkpoint() {
    db_.Exec("PRAGMA wal_checkpoint(PASSIVE)");
}

std::string RecordStore::Value(const char* key) {
    auto s = db_.Use("SELECT Value FROM State WHERE Name = ?");
    s->BindText(1, key);
    // A missing key and a stored empty text look the same to callers.
    return s->Step() ? s->Text(0) : std::string();
}

void RecordStore::SetValue(const char* key, const std::string& value) {
    auto s = db_.Use(
        "INSERT INTO State (Name, Value) VALUES (?, ?)"
        " ON CONFLICT (Name) DO UPDATE SET Value = excluded.Value");
    s->BindText(1, key).BindText(2, value);
    s->Run();
}

Publication RecordStore::Current() {
    Publication p;
    p.version = Value(kVersion);
    p.installer = Value(kInstaller);
    p.lockDown = Value(kLockDown);
    p.server = Value(kServer);
    p.notice = Value(kNotice);
    // Empty text parses as 0, the number in force until the first SetNotice.
    p.noticeNumber = std::atoll(Value(kNoticeNumber).c_str());
    return p;
}

CheckInResult RecordStore::CheckIn(const CheckInRecord& record, const std::string& now) {
    return CheckIns({record}, now).front();
}

std::vector<CheckInResult> RecordStore::CheckIns(const std::vector<CheckInRecord>& records,
                                                 const std::string& now) {
    WriteTransaction tx(db_);
    // Read once inside the transaction, so each result of the batch carries the same publication.
    const Publication publication = Current();
    std::vector<CheckInResult> results;
    results.reserve(records.size());
    for (const CheckInRecord& r : records) {
        CheckInResult& result = results.emplace_back();
        result.publication = publication;
        // Each statement is reset before the next (the scopes): a read left
        // open keeps the commit's checkpoint from emptying the log.
        int64_t noticeSeen = 0;
        {
            auto s = db_.Use("SELECT NoticeSeen FROM Installations WHERE Installation = ?");
            s->BindText(1, r.installation);
            // No row means a new installation: noticeSeen stays 0, and since the first notice is
            // numbered 1, a notice in force reaches it.
            if (s->Step())
                noticeSeen = s->Int(0);
            else
                result.firstSeen = true;
        }
        // With notice 3 in force and NoticeSeen at 2, the notice is sent and 3 is stored below;
        // the next check-in finds 3 > 3 false and gets none.
        result.sendNotice = !publication.notice.empty() && publication.noticeNumber > noticeSeen;
        {
            // The conflict branch leaves out FirstSeen, which so keeps the time of the first
            // insert while CheckIns grows by one.
            auto s = db_.Use(
                "INSERT INTO Installations"
                " (Installation, FirstSeen, LastSeen, Version, Bookmarks, CheckIns, NoticeSeen)"
                " VALUES (?1, ?2, ?2, ?3, ?4, 1, ?5)"
                " ON CONFLICT (Installation) DO UPDATE SET LastSeen = ?2, Version = ?3,"
                " Bookmarks = ?4, CheckIns = CheckIns + 1, NoticeSeen = ?5");
            s->BindText(1, r.installation)
                .BindText(2, now)
                .BindText(3, r.version)
                .Bind(4, r.bookmarks)
                .Bind(5, result.sendNotice ? publication.noticeNumber : noticeSeen);
            s->Run();
        }
        {
            // With messages up to 200, a client that reports 40 gets 41 to 140, and the rest once
            // it reports 140. AUTOINCREMENT never reuses a number, which this comparison needs.
            auto s = db_.Use(
                "SELECT Number, Text FROM Messages WHERE Number > ? ORDER BY Number LIMIT ?");
            s->Bind(1, r.lastSystemMessage).Bind(2, kMessagesPerAnswer);
            while (s->Step()) result.messages.push_back({s->Int(0), s->Text(1)});
        }
    }
    tx.Commit();
    return results;
}

void RecordStore::Publish(const std::string& version, const std::string& installer,
                          const std::string& lockDown, const std::string& now) {
    WriteTransaction tx(db_);
    {
        // Publishing a version again replaces its row. Rows of other versions stay, so
        // IsPublishedInstaller goes on finding their installers.
        auto s = db_.Use(
            "INSERT INTO Releases (Version, Installer, LockDown, Published) VALUES (?1, ?2, ?3, ?4)"
            " ON CONFLICT (Version) DO UPDATE SET Installer = ?2, LockDown = ?3, Published = ?4");
        s->BindText(1, version).BindText(2, installer).BindText(3, lockDown).BindText(4, now);
        s->Run();
    }
    SetValue(kVersion, version);
    SetValue(kInstaller, installer);
    SetValue(kLockDown, lockDown);
    tx.Commit();
}

void RecordStore::SetNotice(const std::string& text) {
    WriteTransaction tx(db_);
    // A new number makes every installation see the new text once.
    const int64_t number = std::atoll(Value(kNoticeNumber).c_str()) + 1;
    // Withdrawing with an empty text uses up a number too. CheckIns tests the text first, so it
    // then sends nothing and leaves NoticeSeen as it was.
    SetValue(kNotice, text);
    SetValue(kNoticeNumber, std::to_string(number));
    tx.Commit();
}

int64_t RecordStore::AddMessage(const std::string& text, const std::string& now) {
    WriteTransaction tx(db_);
    auto s = db_.Use("INSERT INTO Messages (Text, Added) VALUES (?, ?)");
    s->BindText(1, text).BindText(2, now);
    s->Run();
    // This is the connection's latest insert, so no other insert may come between the two.
    const int64_t number = db_.LastInsertId();
    tx.Commit();
    return number;
}

void RecordStore::SetServerAddress(const std::string& address) {
    SetValue(kServer, address);
}

bool RecordStore::IsPublishedInstaller(const std::string& name) {
    auto s = db_.Use("SELECT 1 FROM Releases WHERE Installer = ?");
    s->BindText(1, name);
    return s->Step();
}

StoreStats RecordStore::Stats(const std::string& weekAgo) {
    StoreStats stats;
    {
        // SUM over no rows is NULL; COALESCE makes it 0 for an empty table.
        auto s = db_.Use(
            "SELECT COUNT(*), COALESCE(SUM(CheckIns), 0), COALESCE(SUM(Bookmarks), 0)"
            " FROM Installations");
        if (s->Step()) {
            stats.installations = s->Int(0);
            stats.checkIns = s->Int(1);
            stats.bookmarks = s->Int(2);
        }
    }
    {
        auto s = db_.Use("SELECT COUNT(*) FROM Installations WHERE LastSeen >= ?");
        s->BindText(1, weekAgo);
        if (s->Step()) stats.seenLastWeek = s->Int(0);
    }
    {
        // Versions sort as text: 1.10 comes before 1.9.
        auto s = db_.Use(
            "SELECT Version, COUNT(*) FROM Installations GROUP BY Version ORDER BY Version");
        while (s->Step()) stats.versions.emplace_back(s->Text(0), s->Int(1));
    }
    {
        auto s = db_.Use("SELECT COUNT(*) FROM Messages");
        if (s->Step()) stats.messages = s->Int(0);
    }
    stats.publication = Current();
    return stats;
}

}  // namespace pw::server
