#include "server/update_service.h"

#include <openssl/rand.h>

#include <exception>

#include "core/base/text.h"
#include "core/update/machine_record.h"
#include "server/server_log.h"

namespace pw::server {

namespace {

constexpr const char* kRefusedLogin = "ERROR: login refused";
constexpr size_t kMaxVersion = 32;

std::string NewLoginId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    static const char kDigits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += kDigits[b >> 4];
        id += kDigits[b & 15];
    }
    return id;
}

bool IsVersionText(const std::string& version) {
    if (version.empty() || version.size() > kMaxVersion) return false;
    for (char c : version) {
        if ((c < '0' || c > '9') && c != '.') return false;
    }
    return true;
}

// What identifies an installation: its descriptors and the filesystem id of
// its home folder.
std::string InstallationKey(const MachineRecord& r) {
    return std::to_string(r.descriptor1) + "|" + std::to_string(r.descriptor2) + "|" +
           r.descriptor3 + "|" + r.descriptor4 + "|" + r.descriptor5 + "|" + r.volumeSerial;
}

Reply Refuse(int status, const std::string& why, const std::string& peer) {
    LogError(peer + ": " + why);
    return {status, "ERROR: " + why};
}

}  // namespace

std::map<std::string, std::string> ParsePostedForm(const std::string& body) {
    std::map<std::string, std::string> fields;
    for (const std::string& pair : Split(body, '&')) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) continue;
        fields.emplace(pair.substr(0, eq), pair.substr(eq + 1));
    }
    return fields;
}

void UpdateService::DropStaleLogins(std::chrono::steady_clock::time_point now) {
    std::erase_if(logins_, [now](const auto& entry) { return entry.second.expires <= now; });
}

Reply UpdateService::LoginStep1(const std::string& machine, const std::string& peer) {
    std::optional<MachineRecord> record;
    try {
        if (std::optional<std::string> text = DecipherMachineRecord(machine))
            record = ParseMachineRecord(*text);
    } catch (const std::exception& e) {
        LogError(std::string("machine record cipher: ") + e.what());
        return {500, kRefusedLogin};
    }
    if (!record || !IsVersionText(record->version)) {
        LogError(peer + ": unreadable machine record \"" + Printable(machine) + "\"");
        return {200, kRefusedLogin};
    }
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(loginMutex_);
    if (logins_.size() >= kMaxPendingLogins) DropStaleLogins(now);
    if (logins_.size() >= kMaxPendingLogins) {
        LogError(peer + ": too many pending logins; login refused");
        return {200, kRefusedLogin};
    }
    std::string id = NewLoginId();
    logins_[id] = Login{InstallationKey(*record), record->version, now + kLoginLifetime, false};
    return {200, id};
}

Reply UpdateService::LoginStep2(const std::string& loginId, const std::string& peer) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(loginMutex_);
    auto it = logins_.find(loginId);
    if (it == logins_.end() || it->second.expires <= now || it->second.confirmed) {
        // The id itself stays out of the log: a replayed one may still be live.
        LogError(peer + ": confirmation of a login id that is unknown, stale or replayed");
        return {200, kRefusedLogin};
    }
    it->second.confirmed = true;
    return {200, "OK"};
}

Reply UpdateService::RecordKeeper(const std::string& body, const std::string& installerBase,
                                  const std::string& peer) {
    std::map<std::string, std::string> form = ParsePostedForm(body);
    Login login;
    {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(loginMutex_);
        auto it = logins_.find(form["Login_Id"]);
        if (it == logins_.end() || it->second.expires <= now || !it->second.confirmed) {
            return Refuse(
                403, "check-in with a login id that is unknown, unconfirmed, stale or used", peer);
        }
        // One post per login: a replayed post finds nothing.
        login = it->second;
        logins_.erase(it);
    }
    std::optional<RequestRecord> request = ParseRequestRecord(form["Request"]);
    const std::string version = form["Version"].empty() ? login.version : form["Version"];
    if (!request || !IsVersionText(version)) {
        return Refuse(400, "malformed check-in \"" + Printable(body) + "\"", peer);
    }

    CheckInResult result;
    try {
        std::lock_guard lock(storeMutex_);
        result = store_.CheckIn(
            {login.installation, version, request->bookmarkCount, request->lastSystemMessage},
            UtcNow());
    } catch (const std::exception& e) {
        LogError(std::string("check-in not recorded: ") + e.what());
        return {503, "ERROR: try again later"};
    }
    if (result.firstSeen) LogInfo(peer + ": new installation, version " + version);

    ServerAnswer answer;
    const Publication& p = result.publication;
    answer.version = p.version;
    if (!p.version.empty() && !p.installer.empty())
        answer.versionLocation = installerBase + kInstallerPath + p.installer;
    answer.lockDown = p.lockDown;
    if (result.sendNotice) answer.message = p.notice;
    answer.server = p.server;
    answer.systemMessages = std::move(result.messages);
    return {200, FormatServerAnswer(answer), "text/xml"};
}

}  // namespace pw::server
