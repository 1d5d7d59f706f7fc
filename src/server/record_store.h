// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/storage/sqlite_db.h"
#include "core/update/answer_format.h"

namespace pw::server {

// What an administrator published, as every check-in sees it.
struct Publication {
    std::string version;    // empty: nothing published
    std::string installer;  // file name under installers/
    std::string lockDown;   // versions below it are locked out; empty: none
    std::string server;     // a new server address; empty: none
    std::string notice;     // empty: none
    int64_t noticeNumber = 0;
};

// One check-in as the server read it from the login and the posted request.
struct CheckInRecord {
    std::string installation;  // identity from the machine record
    std::string version;
    int64_t bookmarks = 0;
    int32_t lastSystemMessage = 0;
};

// What the check-in is answered with.
struct CheckInResult {
    bool firstSeen = false;
    Publication publication;
    bool sendNotice = false;
    std::vector<SystemMessage> messages;
};

struct StoreStats {
    int64_t installations = 0;
    int64_t checkIns = 0;
    int64_t seenLastWeek = 0;
    int64_t bookmarks = 0;  // over all installations, as they last reported
    std::vector<std::pair<std::string, int64_t>> versions;  // installations per version
    int64_t messages = 0;
    Publication publication;
};

// The server's records in one SQLite file (WAL): one row per installation,
// the published release, the notice, the numbered system messages. Each
// process opens its own store (the server and the administration commands
// may run at once); inside one process a store is used by one thread at a
// time (the HTTP front end holds a lock around it). Commits are synced to
// disk before they return.
class RecordStore {
  public:
    // Opens or creates `<dataDir>/pagewren-server.db`. Throws StorageError.
    explicit RecordStore(const std::string& dataDir);

    // At most this many system messages go into one answer; the rest come
    // with the next check.
    static constexpr int kMessagesPerAnswer = 100;

    // Records the check-in (first and last seen, version, bookmark count) and
    // returns what to answer, in one transaction: a notice goes to each
    // installation once, system messages are the ones numbered above the
    // installation's count. `now` is an ISO date and time in UTC.
    CheckInResult CheckIn(const CheckInRecord& record, const std::string& now);
    // Many check-ins in one transaction (one sync for all), in order: a
    // second check-in of an installation in the batch sees the first. The
    // results are in the order of `records`; on an error none is recorded.
    std::vector<CheckInResult> CheckIns(const std::vector<CheckInRecord>& records,
                                        const std::string& now);

    // Administration.
    void Publish(const std::string& version, const std::string& installer,
                 const std::string& lockDown, const std::string& now);
    // An empty text withdraws the notice.
    void SetNotice(const std::string& text);
    // Returns the new message's number.
    int64_t AddMessage(const std::string& text, const std::string& now);
    // An empty address stops announcing one.
    void SetServerAddress(const std::string& address);

    // The server's writer leaves the merging of the log into the database to
    // Checkpoint() on another connection, so that no check-in waits for it.
    void LeaveCheckpointsToOthers();
    // Merges what the log holds into the database, as far as no reader
    // needs it; never waits for a writer.
    void Checkpoint();

    Publication Current();
    // Whether `name` is the installer of a published release.
    bool IsPublishedInstaller(const std::string& name);
    StoreStats Stats(const std::string& weekAgo);

  private:
    std::string Value(const char* key);
    void SetValue(const char* key, const std::string& value);

    SqliteDb db_;
};

// The current time as the store keeps it: "2026-12-15T16:31:59Z"; with a
// day offset for the stats' week.
std::string UtcNow(int dayOffset = 0);

}  // namespace pw::server
