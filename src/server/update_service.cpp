// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/update_service.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "core/base/text.h"
#include "core/update/machine_record.h"
#include "server/server_log.h"

namespace pw::server {

namespace {

// Runs a client's update check in three requests: a machine record is exchanged for a login id,
// the id is confirmed, and one check-in is posted with it. Confirmation moves a login into
// logins_, and its use leaves just a mark in posted_; unposted_ counts the confirmed ones per
// address. These tables are touched under loginMutex_. An id is sealed with keys made from the
// login secret and can prove itself, so issued_ is merely a shortcut. BeginCheckIn hands back a
// record to be stored, and AnswerCheckIn or NotRecorded turns the outcome into the reply.
constexpr const char* kRefusedLogin = "ERROR: login refused";
constexpr size_t kMaxVersion = 32;

// A login id is 12 random bytes, 8 bytes of time, the enciphered text and a 16-byte tag, all
// written as hex. Changing one of these sizes makes ids already handed out unreadable.
constexpr size_t kRandomBytes = 12;
constexpr size_t kTimeBytes = 8;
constexpr size_t kTagBytes = 16;
constexpr size_t kSecretBytes = 32;
constexpr const char* kSecretFile = "/login.secret";

std::string RandomBytes(size_t count) {
    std::string bytes(count, '\0');
    // A failure has to throw: the string still holds zero bytes, and callers use it as a secret or
    // as the random part of an id.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes");
    return bytes;
}

std::string Hmac(const std::string& key, const std::string& data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), md, &length))
        throw std::runtime_error("HMAC failed");
    // The digest is raw bytes and may contain zeros, so its length is passed along. Xor counts on
    // getting 32 of them.
    return std::string(reinterpret_cast<const char*>(md), length);
}

// `text` XORed with a keystream made from the key and the id's random part:
// the installation's identity does not travel in the clear.
std::string Xor(const std::string& key, const std::string& random, std::string text) {
    std::string block;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes 0 to 31 use the HMAC of the random part followed by "0", bytes 32 to 63 the one
        // followed by "1". The same call enciphers and deciphers. Each id needs a fresh random
        // part, as two texts under one keystream would reveal their XOR.
        if (i % 32 == 0) block = Hmac(key, random + std::to_string(i / 32));
        text[i] = static_cast<char>(text[i] ^ block[i % 32]);
    }
    return text;
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Without the cast a byte from 0x80 up could be negative and index outside kDigits.
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Takes lower case only, as Hex writes it, so an id has a single spelling; the login tables are
// keyed by that text. Empty input gives an empty string, not nullopt.
std::optional<std::string> Unhex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]);
        const int lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Admits digits and dots, 1 to 32 characters. That also keeps a newline out of the version, which
// MakeLoginId relies on when it joins version and installation with one.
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

// Values are taken as posted, without percent-decoding. Each pair is cut at its first '=', so
// "a=b=c" gives "b=c" for a. A pair without '=' is dropped, and of a repeated name the first value
// stays.
std::map<std::string, std::string> ParsePostedForm(const std::string& body) {
    std::map<std::string, std::string> fields;
    for (const std::string& pair : Split(body, '&')) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) continue;
        fields.emplace(pair.substr(0, eq), pair.substr(eq + 1));
    }
    return fields;
}

std::string LoadLoginSecret(const std::string& dataDir) {
    const std::string path = dataDir + kSecretFile;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        const std::string secret = RandomBytes(kSecretBytes);
        // Only the owner may read it; a server started at the same moment
        // that made it first wins, and both read its secret below.
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Not being able to create the file is no error yet: if another server made it first, the
        // open below succeeds, and otherwise that open reports the failure.
        if (out >= 0) {
            const bool written =
                ::write(out, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
            // A delayed write error can show up at close, so its result counts too. The partial
            // file is removed, or the next start would find it and refuse its length.
            if (::close(out) != 0 || !written) {
                ::unlink(path.c_str());
                throw std::runtime_error("cannot write " + path);
            }
        }
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) throw std::runtime_error("cannot read " + path);
    std::string secret(kSecretBytes, '\0');
    const ssize_t got = ::read(fd, secret.data(), secret.size());
    struct stat info {};
    // Checks the opened descriptor, hence the very file that was read. Any group or other bit
    // refuses it: 0640 & 077 leaves 040.
    const bool privateFile = ::fstat(fd, &info) == 0 && (info.st_mode & 077) == 0;
    ::close(fd);
    if (got != static_cast<ssize_t>(kSecretBytes))
        throw std::runtime_error(path + " is not a login secret");
    if (!privateFile) throw std::runtime_error(path + " may be read by others (chmod 600 it)");
    return secret;
}

std::string PeerAddress(const std::string& peer) {
    // Cuts at the last colon, so "[::1]:5000" gives "[::1]". Without the port, several connections
    // from one client share one count in unposted_.
    const size_t colon = peer.rfind(':');
    return colon == std::string::npos ? peer : peer.substr(0, colon);
}

UpdateService::UpdateService(RecordStore& store, const std::string& secret)
    : macKey_(Hmac(secret, "login id tag")),
      streamKey_(Hmac(secret, "login id stream")),
      store_(store) {}

std::string UpdateService::MakeLoginId(const std::string& installation, const std::string& version,
                                       std::chrono::system_clock::time_point now) const {
    const std::string random = RandomBytes(kRandomBytes);
    const auto issued = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
    std::string time(kTimeBytes, '\0');
    // Most significant byte first; OpenLoginId shifts the bytes back in the same order.
    for (size_t i = 0; i < kTimeBytes; ++i)
        time[i] = static_cast<char>((issued >> (8 * (kTimeBytes - 1 - i))) & 0xFF);
    const std::string sealed =
        random + time + Xor(streamKey_, random, version + '\n' + installation);
    // The tag covers the random part, the time and the enciphered text, so a change to any of them
    // is noticed before deciphering.
    return Hex(sealed + Hmac(macKey_, sealed).substr(0, kTagBytes));
}

std::optional<UpdateService::Login> UpdateService::OpenLoginId(
    const std::string& id, std::chrono::system_clock::time_point now) const {
    std::optional<std::string> bytes = Unhex(id);
    // The least is 12 + 8 + 16 + 1 = 37 bytes, or 74 hex digits. This keeps the cuts below within
    // the string.
    if (!bytes || bytes->size() < kRandomBytes + kTimeBytes + kTagBytes + 1) return std::nullopt;
    const std::string sealed = bytes->substr(0, bytes->size() - kTagBytes);
    const std::string tag = Hmac(macKey_, sealed).substr(0, kTagBytes);
    // Compares in constant time, so the duration does not tell how many tag bytes matched. Nothing
    // in the id is believed before this passes.
    if (CRYPTO_memcmp(tag.data(), bytes->data() + sealed.size(), kTagBytes) != 0)
        return std::nullopt;
    uint64_t issued = 0;
    for (size_t i = 0; i < kTimeBytes; ++i)
        issued = (issued << 8) | static_cast<unsigned char>(sealed[kRandomBytes + i]);
    const auto made = std::chrono::system_clock::time_point(std::chrono::seconds(issued));
    const auto expires = made + kLoginLifetime;
    // A clock set back by more than a minute makes ids of the "future" stale too.
    if (expires <= now || made > now + std::chrono::minutes(1)) return std::nullopt;
    const std::string text =
        Xor(streamKey_, sealed.substr(0, kRandomBytes), sealed.substr(kRandomBytes + kTimeBytes));
    // The first newline is the separator, since a version cannot contain one; whatever follows
    // belongs to the installation.
    const size_t newline = text.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    Login login;
    login.version = text.substr(0, newline);
    login.installation = text.substr(newline + 1);
    login.expires = expires;
    return login;
}

void UpdateService::Unposted(const Login& login) {
    auto it = unposted_.find(login.address);
    // Removes the entry when its count reaches zero, so the map holds just addresses with
    // confirmed logins still waiting. The caller holds loginMutex_.
    if (it != unposted_.end() && --it->second == 0) unposted_.erase(it);
}

void UpdateService::DropStaleLogins(std::chrono::system_clock::time_point now) {
    for (auto it = logins_.begin(); it != logins_.end();) {
        if (it->second.expires <= now) {
            // Must come before the erase, as it reads the address from the login.
            Unposted(it->second);
            it = logins_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int64_t Minute(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::minutes>(t.time_since_epoch()).count();
}

// 8 bytes of the id's tag: made by the server under its secret, so nobody
// can choose ids that collide.
uint64_t TagBits(const std::string& id) {
    uint64_t bits = 0;
    for (size_t i = id.size() >= 16 ? id.size() - 16 : 0; i < id.size(); ++i)
        bits = (bits << 4) | static_cast<uint64_t>(std::max(0, HexValue(id[i])));
    return bits;
}

}  // namespace

bool UpdateService::WasPosted(const std::string& id,
                              std::chrono::system_clock::time_point expires) const {
    // Looks in one minute only, so expires must be the value AddPosted was given. LoginStep1 and
    // OpenLoginId both count it from whole seconds for that reason.
    auto it = posted_.find(Minute(expires));
    return it != posted_.end() && it->second.count(TagBits(id)) != 0;
}

void UpdateService::DropStalePosted(std::chrono::system_clock::time_point now) {
    // A minute whose ids have all expired can confirm none of them again.
    while (!posted_.empty() && posted_.begin()->first < Minute(now)) {
        postedCount_ -= posted_.begin()->second.size();
        posted_.erase(posted_.begin());
    }
}

void UpdateService::AddPosted(const std::string& id, std::chrono::system_clock::time_point expires,
                              std::chrono::system_clock::time_point now) {
    DropStalePosted(now);
    // Counts an id only when it is new to its minute, so postedCount_ matches the sizes that
    // DropStalePosted subtracts.
    if (posted_[Minute(expires)].insert(TagBits(id)).second) ++postedCount_;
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
    // The version is checked before it goes into an id, and later code takes it from there without
    // a new check.
    if (!record || !IsVersionText(record->version)) {
        LogError(peer + ": unreadable machine record \"" + Printable(machine) + "\"");
        return {200, kRefusedLogin};
    }
    const std::string installation = InstallationKey(*record);
    const auto now = std::chrono::system_clock::now();
    // Made before the lock is taken, so the HMAC work holds up no other login.
    std::string id = MakeLoginId(installation, record->version, now);
    std::lock_guard lock(loginMutex_);
    // Confirmed ids leave at once; the ones never confirmed are swept out
    // when the table is full, at most once a second (a flood fills it with
    // live ones, and their ids are then deciphered from themselves).
    if (issued_.size() >= kMaxIssuedKept && now - lastIssuedSweep_ >= std::chrono::seconds(1)) {
        lastIssuedSweep_ = now;
        std::erase_if(issued_, [now](const auto& entry) { return entry.second.expires <= now; });
    }
    // With the table still full the id is handed out all the same; LoginStep2 then opens it from
    // its own bytes.
    if (issued_.size() < kMaxIssuedKept) {
        Login login;
        login.installation = installation;
        login.version = record->version;
        // The id's own time, in whole seconds, as its confirmation reads it.
        login.expires = std::chrono::time_point_cast<std::chrono::seconds>(now) + kLoginLifetime;
        issued_.emplace(id, std::move(login));
    }
    return {200, std::move(id)};
}

std::optional<UpdateService::Login> UpdateService::TakeIssued(
    const std::string& id, std::chrono::system_clock::time_point now) {
    auto it = issued_.find(id);
    if (it == issued_.end()) return std::nullopt;
    Login login = std::move(it->second);
    // The entry goes even if it has expired or LoginStep2 then refuses it for a limit. A live id
    // can still be confirmed later through OpenLoginId.
    issued_.erase(it);
    if (login.expires <= now) return std::nullopt;
    return login;
}

Reply UpdateService::LoginStep2(const std::string& loginId, const std::string& peer) {
    const auto now = std::chrono::system_clock::now();
    std::unique_lock lock(loginMutex_);
    // An id issued here lately was deciphered when it was made; any other
    // (from before a restart, or beyond the kept ones) proves itself.
    std::optional<Login> login = TakeIssued(loginId, now);
    if (!login) {
        // OpenLoginId uses just the keys and the id, so it runs unlocked and made-up ids do not
        // hold up other clients. The tables are looked at after relocking, so of two confirmations
        // of one id at once the second finds the first.
        lock.unlock();
        login = OpenLoginId(loginId, now);
        lock.lock();
    }
    if (!login || logins_.count(loginId) != 0 || WasPosted(loginId, login->expires)) {
        // The id itself stays out of the log: a replayed one may still be live.
        LogError(peer + ": confirmation of a login id that is unknown, stale or replayed");
        return {200, kRefusedLogin};
    }
    // Expired entries are swept out only when a table is full, which spares most confirmations the
    // walk.
    if (logins_.size() >= kMaxUsedLogins) DropStaleLogins(now);
    if (postedCount_ >= kMaxPostedLogins) DropStalePosted(now);
    login->address = PeerAddress(peer);
    // Taken after the sweep, which may erase this address's entry and would leave the reference
    // dangling.
    size_t& unposted = unposted_[login->address];
    // A posted id cannot be forgotten before it expires, or it could be confirmed again. So a full
    // table refuses new logins rather than dropping old marks.
    if (unposted >= kMaxUnpostedPerAddress || logins_.size() >= kMaxUsedLogins ||
        postedCount_ >= kMaxPostedLogins) {
        // The lookup above created an entry of 0 for an address with no logins; a refusal must not
        // leave it behind.
        if (unposted == 0) unposted_.erase(login->address);
        LogError(peer + ": too many confirmed logins without a check-in; login refused");
        return {200, kRefusedLogin};
    }
    ++unposted;
    logins_.emplace(loginId, std::move(*login));
    return {200, "OK"};
}

std::variant<Reply, PendingCheckIn> UpdateService::BeginCheckIn(const std::string& body,
                                                                const std::string& installerBase,
                                                                const std::string& peer) {
    std::map<std::string, std::string> form = ParsePostedForm(body);
    Login login;
    {
        const auto now = std::chrono::system_clock::now();
        std::lock_guard lock(loginMutex_);
        // A missing field reads as an empty id, which LoginStep2 never accepts and which is
        // therefore not found.
        auto it = logins_.find(form["Login_Id"]);
        if (it == logins_.end() || it->second.expires <= now) {
            return Refuse(
                403, "check-in with a login id that is unknown, unconfirmed, stale or used", peer);
        }
        // One post per login: a replayed post finds it gone, a replayed
        // confirmation finds it posted.
        login = std::move(it->second);
        logins_.erase(it);
        Unposted(login);
        // Marked under the same lock as the erase, so there is no moment when a repeated
        // confirmation finds the id in neither table.
        AddPosted(form["Login_Id"], login.expires, now);
    }
    // The login is spent by now: after a malformed request the client has to log in again.
    std::optional<RequestRecord> request = ParseRequestRecord(form["Request"]);
    // The posted version wins over the one from the login, and is held to the same form below.
    const std::string version = form["Version"].empty() ? login.version : form["Version"];
    if (!request || !IsVersionText(version)) {
        return Refuse(400, "malformed check-in \"" + Printable(body) + "\"", peer);
    }
    return PendingCheckIn{
        {login.installation, version, request->bookmarkCount, request->lastSystemMessage},
        installerBase,
        peer};
}

Reply UpdateService::NotRecorded(const std::string& why) {
    // The reason stays in the log; the client is told just to come back. Its login is used up, so
    // the next try starts with a new one.
    LogError("check-in not recorded: " + why);
    return {503, "ERROR: try again later"};
}

Reply UpdateService::AnswerCheckIn(const PendingCheckIn& checkIn, CheckInResult result) {
    if (result.firstSeen)
        LogInfo(checkIn.peer + ": new installation, version " + checkIn.record.version);
    ServerAnswer answer;
    const Publication& p = result.publication;
    answer.version = p.version;
    // The location needs both a version and an installer; before the first release it stays unset.
    if (!p.version.empty() && !p.installer.empty())
        answer.versionLocation = checkIn.installerBase + kInstallerPath + p.installer;
    answer.lockDown = p.lockDown;
    // The notice is set only when the store found it new to this installation, while the server
    // address goes into each answer.
    if (result.sendNotice) answer.message = p.notice;
    answer.server = p.server;
    answer.systemMessages = std::move(result.messages);
    return {200, FormatServerAnswer(answer), "text/xml"};
}

}  // namespace pw::server
