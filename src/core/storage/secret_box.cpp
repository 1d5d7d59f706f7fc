// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/secret_box.h"

#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/app/global_startup.h"
#include "core/base/paths.h"
#include "core/base/text.h"

namespace pw {

namespace {

// Seals short secrets into text and opens them again, with AES-256-GCM under a key that is derived
// anew on each call and kept nowhere. That key comes from a 32-byte random key file mixed by HKDF
// with the machine id, so a sealed value opens only where both are the same. Protect makes the key
// file when it is missing, then encrypts and writes the prefix and Base64 text. Reveal runs the
// same path backwards, never makes a key, and hands back text without the prefix as it is.
constexpr size_t kUserKeySize = 32;
// Twelve bytes is the nonce length GCM takes by default in OpenSSL, so neither direction sets a
// length. Another size here would also need EVP_CTRL_GCM_SET_IVLEN.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// Authenticated with each value but not stored in it. Both directions must feed the same bytes, so
// changing this, or kKdfInfo below, makes every value sealed earlier fail to open.
constexpr const char* kAad = "PWP1";
constexpr const char* kKdfInfo = "pagewren proxy password";

// Key material that wipes itself.
struct SecretBytes {
    // Serves as both the HKDF output length and the AES-256 key length, so it has to stay at 32.
    std::array<unsigned char, 32> bytes{};
    // OPENSSL_cleanse is used because a plain memset on an object about to die may be optimised
    // away.
    ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct KdfFree {
    void operator()(EVP_KDF* k) const { EVP_KDF_free(k); }
};
struct KdfCtxFree {
    void operator()(EVP_KDF_CTX* c) const { EVP_KDF_CTX_free(c); }
};

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // getpwuid returns storage that later calls may overwrite; returning a std::string copies the
    // path out at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

bool ReadSmallFile(const std::string& path, std::string& out) {
    return ReadWholeFile(path, out);
}

// Makes the folders of the key file, the last one private to the user.
bool MakeKeyFolder(const std::string& keyFile) {
    std::string folder = ExtractFilePath(keyFile);
    if (folder.empty()) return true;
    if (FolderExists(folder)) return true;
    // The last character, the separator, is cut off first; otherwise the same folder would come
    // back instead of its parent.
    std::string parent = ExtractFilePath(folder.substr(0, folder.size() - 1));
    if (!parent.empty() && !ForceFolders(parent)) return false;
    // Only this last folder gets mode 0700, and one that already exists keeps its mode. EEXIST
    // counts as success because another process may have made the folder since the check above.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Returns true also when the file turned up meanwhile, so success means that a key file exists,
// not that this key is in it. The caller has to read the file back.
bool WriteNewKey(const std::string& path, std::string& error) {
    unsigned char key[kUserKeySize];
    if (RAND_bytes(key, sizeof key) != 1) {
        error = "No random bytes for a new key.";
        return false;
    }
    // O_EXCL makes creation fail rather than replace an existing key, which would make everything
    // sealed under it unreadable. The mode is given at creation, so the file is never open to
    // others, even briefly.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        OPENSSL_cleanse(key, sizeof key);
        if (errno == EEXIST) return true;  // made by someone else meanwhile: use theirs
        error = "The key file \"" + path + "\" cannot be created: " + std::strerror(errno) + ".";
        return false;
    }
    // A short write counts as a failure, and fsync asks for the key to be on disk before anything
    // is sealed with it.
    bool ok = write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key) && fsync(fd) == 0;
    close(fd);
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) {
        // A partial file left behind would be found by the next call and refused as damaged, and
        // no new key would be made.
        unlink(path.c_str());
        error = "The key file \"" + path + "\" cannot be written.";
    }
    return ok;
}

bool LoadUserKey(const std::string& path, bool create, std::string& key, std::string& error) {
    if (!FileExists(path)) {
        if (!create) {
            error = "The key file \"" + path + "\" is missing.";
            return false;
        }
        if (!MakeKeyFolder(path)) {
            error = "The folder of the key file \"" + path + "\" cannot be created.";
            return false;
        }
        if (!WriteNewKey(path, error)) return false;
    }
    // The key is read from the file even when it was just made, so two processes starting together
    // end up with the same one. Any length other than 32 bytes is refused.
    if (!ReadSmallFile(path, key) || key.size() != kUserKeySize) {
        OPENSSL_cleanse(key.data(), key.size());
        key.clear();
        error = "The key file \"" + path + "\" is damaged.";
        return false;
    }
    return true;
}

bool DeriveKey(const std::string& userKey, const std::string& machineId, SecretBytes& out) {
    std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    if (!kdf) return false;
    std::unique_ptr<EVP_KDF_CTX, KdfCtxFree> ctx(EVP_KDF_CTX_new(kdf.get()));
    if (!ctx) return false;
    char digest[] = "SHA256";
    // Without a machine id a fixed salt stands in, so sealing still works. A value sealed that way
    // stops opening once an id can be read, since the derived key changes.
    std::string salt = machineId.empty() ? std::string("no machine id") : machineId;
    std::string info = kKdfInfo;
    // The parameters only point at digest, userKey, salt and info, so these must live until the
    // derivation below. A size of 0 for the digest name lets OpenSSL measure the string.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(userKey.data()),
                                          userKey.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
        OSSL_PARAM_construct_end()};
    return EVP_KDF_derive(ctx.get(), out.bytes.data(), out.bytes.size(), params) == 1;
}

std::string Base64Encode(const std::vector<unsigned char>& bytes) {
    // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
    // appends. For 28 bytes that is 4 * 10 + 1 = 41, cut to 40 afterwards.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Strict decoding: white space, a length not divisible by four and misplaced padding are refused.
// The alphabet is checked here because EVP_DecodeBlock itself skips white space at the ends.
bool Base64Decode(std::string_view text, std::vector<unsigned char>& out) {
    if (text.empty() || text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '/' || (c == '=' && i >= text.size() - 2);
        if (!ok) return false;
    }
    size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    // Catches text such as "AB=C", where a padding sign is followed by a data character.
    if (padding == 1 && text[text.size() - 2] == '=') return false;
    out.assign(text.size() / 4 * 3, 0);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) < padding) return false;
    // EVP_DecodeBlock counts padding as zero bytes. "QQ==" gives n = 3 with padding 2, so one byte
    // remains.
    out.resize(static_cast<size_t>(n) - padding);
    return true;
}

std::string ReadMachineId(const std::string& path) {
    std::string id;
    // Trimmed so that the line end in the file does not become part of the salt.
    if (!path.empty() && ReadSmallFile(path, id)) return Trim(id);
    return {};
}

}  // namespace

std::string SecretBox::DefaultKeyFile() {
    if (!TheStartup().KeyFile.empty()) return TheStartup().KeyFile;
    std::string base;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG specification asks.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        base = HomeFolder() + "/.config";
    }
    return JoinPath(base, "pagewren/key");
}

// The default path is settled here, so a later change of the startup setting or the environment
// does not reach an existing box. The files themselves are read only when sealing or opening.
SecretBox::SecretBox() : SecretBox(DefaultKeyFile(), "/etc/machine-id") {}

SecretBox::SecretBox(std::string keyFile, std::string machineIdFile)
    : keyFile_(std::move(keyFile)), machineIdFile_(std::move(machineIdFile)) {}

bool SecretBox::IsProtected(std::string_view stored) {
    // substr shortens the count to what is there, so text shorter than the prefix simply compares
    // unequal.
    return stored.substr(0, std::strlen(kPrefix)) == kPrefix;
}

namespace {

// The AES key: the user's key file (made when `create` and missing) mixed
// with the machine id.
bool SealingKey(const std::string& keyFile, const std::string& machineIdFile, bool create,
                SecretBytes& key, std::string& error) {
    std::string userKey;
    if (!LoadUserKey(keyFile, create, userKey, error)) return false;
    const bool derived = DeriveKey(userKey, ReadMachineId(machineIdFile), key);
    // Wiped before the result is looked at, so the raw key is cleared on both outcomes.
    OPENSSL_cleanse(userKey.data(), userKey.size());
    if (!derived) error = "The protection key cannot be derived.";
    return derived;
}

}  // namespace

bool SecretBox::Protect(std::string_view clear, std::string& out, std::string& error) const {
    out.clear();
    if (clear.size() > kMaxSecretBytes) {
        error = "The secret is longer than " + std::to_string(kMaxSecretBytes) +
                " bytes and cannot be stored protected.";
        return false;
    }
    SecretBytes key;
    if (!SealingKey(keyFile_, machineIdFile_, true, key, error)) return false;

    // Laid out as nonce, ciphertext, tag; GCM does not pad, so the body is as long as the secret.
    // Five bytes give 12 + 5 + 16 = 33, with the body at 12 and the tag at 17.
    std::vector<unsigned char> sealed(kNonceSize + clear.size() + kTagSize);
    unsigned char* nonce = sealed.data();
    unsigned char* body = nonce + kNonceSize;
    unsigned char* tag = body + clear.size();
    // The key stays the same from call to call, so each value needs a fresh nonce: repeating one
    // under the same key breaks GCM. It also makes equal secrets give different stored texts.
    if (RAND_bytes(nonce, kNonceSize) != 1) {
        error = "No random bytes for the nonce.";
        return false;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The order matters: a null output marks the associated data, which must come before the text,
    // and the tag can be fetched only after the final step.
    bool ok =
        ctx &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad),
                          static_cast<int>(std::strlen(kAad))) == 1 &&
        EVP_EncryptUpdate(ctx.get(), body, &len,
                          reinterpret_cast<const unsigned char*>(clear.data()),
                          static_cast<int>(clear.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), body + len, &len) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    if (!ok) {
        error = "The secret cannot be encrypted.";
        return false;
    }
    out = std::string(kPrefix) + Base64Encode(sealed);
    return true;
}

bool SecretBox::Reveal(std::string_view stored, std::string& out, std::string& error) const {
    out.clear();
    if (!IsProtected(stored)) {
        out = std::string(stored);
        return true;
    }
    std::vector<unsigned char> sealed;
    // The size check also keeps the subtraction for bodySize from wrapping. Exactly 28 bytes is
    // valid and stands for an empty secret.
    if (!Base64Decode(stored.substr(std::strlen(kPrefix)), sealed) ||
        sealed.size() < kNonceSize + kTagSize) {
        error = "The protected value is damaged.";
        return false;
    }
    SecretBytes key;
    // No key is made here: a new one could not open the old value, and the message about the
    // missing file would be lost.
    if (!SealingKey(keyFile_, machineIdFile_, false, key, error)) return false;

    const unsigned char* nonce = sealed.data();
    const unsigned char* body = nonce + kNonceSize;
    size_t bodySize = sealed.size() - kNonceSize - kTagSize;
    unsigned char* tag = sealed.data() + kNonceSize + bodySize;
    std::string clear(bodySize, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    auto* clearBytes = reinterpret_cast<unsigned char*>(clear.data());
    // The expected tag must be set before EVP_DecryptFinal_ex, which does the comparison. Until
    // that returns 1 the decrypted bytes are unverified and must not be handed out.
    bool ok =
        ctx &&
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad),
                          static_cast<int>(std::strlen(kAad))) == 1 &&
        EVP_DecryptUpdate(ctx.get(), clearBytes, &len, body, static_cast<int>(bodySize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), clearBytes + len, &len) == 1;
    if (!ok) {
        // The buffer may already hold decrypted but unverified text, so it is wiped, and out stays
        // empty as cleared at the start.
        OPENSSL_cleanse(clear.data(), clear.size());
        error = "The protected value cannot be opened with this user's key on this computer.";
        return false;
    }
    out = std::move(clear);
    return true;
}

}  // namespace pw
