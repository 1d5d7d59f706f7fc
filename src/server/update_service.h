// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "server/record_store.h"

namespace pw::server {

// An answer to one protocol request, before HTTP.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
};

// A post that passed its checks and waits to be recorded.
struct PendingCheckIn {
    CheckInRecord record;
    std::string installerBase;
    std::string peer;
};

// The server's half of the update protocol, without HTTP: the two login
// steps and the record keeper's post. A login id carries its own proof (a
// random part, the time it was made, the installation and version under a
// keystream, and an HMAC under the server's secret), so the first step
// keeps nothing: no number of first steps can crowd out anyone's login. The
// second step checks the id and makes it single-use; a confirmed id serves
// one post. Anything else is refused and logged. Safe to call from many
// threads at once.
class UpdateService {
  public:
    static constexpr std::chrono::minutes kLoginLifetime{5};
    // Confirmed logins not yet posted, per client address: a client posts
    // right after it confirms, so only a flood holds more.
    static constexpr size_t kMaxUnpostedPerAddress = 64;
    // Confirmed ids not yet posted, kept until they expire.
    static constexpr size_t kMaxUsedLogins = 200000;
    // Posted ids are kept as 8 bytes of their tag until they expire, so that
    // none confirms twice: five minutes of check-ins at 13,000 a second; a
    // flood beyond that is refused its confirmations.
    static constexpr size_t kMaxPostedLogins = 4000000;
    // Ids just issued whose installation and version are kept, so that the
    // confirmation need not decipher them again; beyond this many (a flood
    // of first steps) ids are deciphered from themselves, as after a restart.
    static constexpr size_t kMaxIssuedKept = 20000;

    // `secret`: the key login ids are signed with (LoadLoginSecret).
    UpdateService(RecordStore& store, const std::string& secret);

    // Step 1: login.php?PWMachine=... . The body is the new login id, or a
    // text with ERROR in it.
    Reply LoginStep1(const std::string& machine, const std::string& peer);
    // Step 2: login.php?LoginType=1&PWLoginId=... . "OK" or an ERROR text.
    Reply LoginStep2(const std::string& loginId, const std::string& peer);
    // RecordKeeper.php, in two halves, so that many check-ins can be
    // recorded in one transaction (RecordStore::CheckIns) between them.
    // First the posted form's checks: a refusal (status 403 for a login id
    // that is unknown, unconfirmed, stale or used, 400 for a malformed form)
    // or what to record. `installerBase` is the address the installer link
    // starts with (no trailing "/"). Then the answer text from what the
    // store returned.
    std::variant<Reply, PendingCheckIn> BeginCheckIn(const std::string& body,
                                                     const std::string& installerBase,
                                                     const std::string& peer);
    static Reply AnswerCheckIn(const PendingCheckIn& checkIn, CheckInResult result);
    // The answer to a check-in the store could not record.
    static Reply NotRecorded(const std::string& why);

    // The store, for other handlers of the same server; hold StoreLock().
    RecordStore& Store() { return store_; }
    std::mutex& StoreLock() { return storeMutex_; }

  private:
    struct Login {
        std::string installation;
        std::string version;
        std::chrono::system_clock::time_point expires;
        std::string address;  // the client's, while not posted
    };
    std::string MakeLoginId(const std::string& installation, const std::string& version,
                            std::chrono::system_clock::time_point now) const;
    std::optional<Login> OpenLoginId(const std::string& id,
                                     std::chrono::system_clock::time_point now) const;
    // The login of an id this server issued lately, taken out of the kept ones.
    std::optional<Login> TakeIssued(const std::string& id,
                                    std::chrono::system_clock::time_point now);
    void DropStaleLogins(std::chrono::system_clock::time_point now);
    void Unposted(const Login& login);
    // Posted ids, by the minute they expire in: whole minutes are dropped.
    bool WasPosted(const std::string& id, std::chrono::system_clock::time_point expires) const;
    void DropStalePosted(std::chrono::system_clock::time_point now);
    void AddPosted(const std::string& id, std::chrono::system_clock::time_point expires,
                   std::chrono::system_clock::time_point now);

    std::string macKey_;
    std::string streamKey_;
    std::mutex loginMutex_;
    std::map<std::string, Login> logins_;  // confirmed, not posted, by id, until they expire
    std::map<int64_t, std::unordered_set<uint64_t>> posted_;
    size_t postedCount_ = 0;
    std::map<std::string, size_t> unposted_;         // by client address
    std::unordered_map<std::string, Login> issued_;  // by id, not yet confirmed
    std::chrono::system_clock::time_point lastIssuedSweep_;
    std::mutex storeMutex_;
    RecordStore& store_;
};

// The server's login secret, in `dataDir`/login.secret (owner-only); made
// on first use. Throws std::runtime_error when it can be neither read nor made.
std::string LoadLoginSecret(const std::string& dataDir);

// The address part of a "host:port" peer text.
std::string PeerAddress(const std::string& peer);

// The values of the posted form "Login_Id=..&Version=..&Request=..&Subscription=..",
// which the client sends without percent-encoding.
std::map<std::string, std::string> ParsePostedForm(const std::string& body);

// The path under the server's scripts from which installers are fetched.
constexpr const char* kInstallerPath = "/pw/download/";

}  // namespace pw::server
