#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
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
// steps and the record keeper's post. Login ids are random, live a few
// minutes, are confirmed once and used for one post; anything else is
// refused and logged. Safe to call from many threads at once.
class UpdateService {
  public:
    static constexpr std::chrono::minutes kLoginLifetime{5};
    // More pending logins than this are refused (after the stale ones are
    // dropped), so a flood of logins cannot fill the memory.
    static constexpr size_t kMaxPendingLogins = 10000;

    explicit UpdateService(RecordStore& store) : store_(store) {}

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
        std::chrono::steady_clock::time_point expires;
        bool confirmed = false;
    };
    void DropStaleLogins(std::chrono::steady_clock::time_point now);

    std::mutex loginMutex_;
    std::map<std::string, Login> logins_;
    std::mutex storeMutex_;
    RecordStore& store_;
};

// The values of the posted form "Login_Id=..&Version=..&Request=..&Subscription=..",
// which the client sends without percent-encoding.
std::map<std::string, std::string> ParsePostedForm(const std::string& body);

// The path under the server's scripts from which installers are fetched.
constexpr const char* kInstallerPath = "/pw/download/";

}  // namespace pw::server
