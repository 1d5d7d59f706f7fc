// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/record_store.h"

namespace pw::server {

// An answer to one protocol request, before HTTP.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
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
    // Ids kept (until they expire) so that none confirms twice; the memory
    // a flood of real check-ins can take.
    static constexpr size_t kMaxUsedLogins = 200000;

    // `secret`: the key login ids are signed with (LoadLoginSecret).
    UpdateService(RecordStore& store, const std::string& secret);

    // Step 1: login.php?PWMachine=... . The body is the new login id, or a
    // text with ERROR in it.
    Reply LoginStep1(const std::string& machine, const std::string& peer);
    // Step 2: login.php?LoginType=1&PWLoginId=... . "OK" or an ERROR text.
    Reply LoginStep2(const std::string& loginId, const std::string& peer);
    // RecordKeeper.php: the posted form. The answer text on success; status
    // 403 for a login id that is unknown, unconfirmed, stale or used, 400 for
    // a malformed form. `installerBase` is the address the installer link
    // starts with (no trailing "/").
    Reply RecordKeeper(const std::string& body, const std::string& installerBase,
                       const std::string& peer);

    // The store, for other handlers of the same server; hold StoreLock().
    RecordStore& Store() { return store_; }
    std::mutex& StoreLock() { return storeMutex_; }

  private:
    struct Login {
        std::string installation;
        std::string version;
        std::chrono::system_clock::time_point expires;
        std::string address;  // the client's, while not posted
        bool posted = false;
    };
    std::string MakeLoginId(const std::string& installation, const std::string& version) const;
    std::optional<Login> OpenLoginId(const std::string& id,
                                     std::chrono::system_clock::time_point now) const;
    void DropStaleLogins(std::chrono::system_clock::time_point now);
    void MarkPosted(Login& login);

    std::string macKey_;
    std::string streamKey_;
    std::mutex loginMutex_;
    std::map<std::string, Login> logins_;     // confirmed, by id, until they expire
    std::map<std::string, size_t> unposted_;  // by client address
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
