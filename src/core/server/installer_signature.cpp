/*
 * Checks that an installer file ends in an Ed25519 signature made over the bytes before it, and
 * hands out the publisher key compiled into the build. VerifyInstaller decodes the hex key, reads
 * the whole file into memory, looks for the marker at its end and then lets OpenSSL check the
 * signature. A step that fails puts its reason in `why` and returns false, so true is reached only
 * after the last check has passed.
 */
#include "core/server/installer_signature.h"

#include <openssl/evp.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace pw {

namespace {

constexpr size_t kPublicKeySize = 32;

constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On false `key` may hold the bytes decoded so far, so the result must be tested before the key is
// used. Each pair of digits gives one byte: "1f" is 1 * 16 + 15 = 31.
bool ParsePublicKey(std::string_view hex, std::vector<uint8_t>& key) {
    if (hex.size() != kPublicKeySize * 2) return false;
    key.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = HexValue(hex[i]);
        int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        key.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// Unlike ParsePublicKey this accepts an empty text: a build without a key compiles, and
// VerifyInstaller then refuses every file checked against that empty key.
constexpr bool IsKeyText(std::string_view hex) {
    if (hex.empty()) return true;
    if (hex.size() != kPublicKeySize * 2) return false;
    for (char c : hex) {
        if (HexValue(c) < 0) return false;
    }
    return true;
}

// A mistyped key would make every update fail its check: stop the build instead.
static_assert(IsKeyText(PAGEWREN_PUBLISHER_KEY),
              "PAGEWREN_PUBLISHER_KEY must be empty or 64 hex digits");

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::string_view BuildPublisherKey() {
    return PAGEWREN_PUBLISHER_KEY;
}

bool VerifyInstaller(const std::string& path, std::string_view publicKeyHex, std::string& why) {
    std::vector<uint8_t> rawKey;
    if (!ParsePublicKey(publicKeyHex, rawKey)) {
        why = "no publisher key to check the signature against";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "the file cannot be read";
        return false;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "the file cannot be read";
        return false;
    }
    // The size is tested first, since both subtractions from it would wrap around on a shorter
    // file.
    if (content.size() < kInstallerTrailerSize ||
        std::string_view(content).substr(content.size() - kInstallerSignatureMarker.size()) !=
            kInstallerSignatureMarker) {
        why = "the file carries no signature";
        return false;
    }
    // In a file of 1000 bytes the first 930 are signed, the signature starts at offset 930 and the
    // marker at 994.
    const size_t signedSize = content.size() - kInstallerTrailerSize;
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());

    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, rawKey.data(), rawKey.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing; OpenSSL wants a null one here and
    // the whole message in a single call.
    if (!key || !ctx ||
        EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        why = "the signature check is not available";
        return false;
    }
    // Only 1 means a match; 0 and negative results both count as a failure.
    if (EVP_DigestVerify(ctx.get(), bytes + signedSize, kInstallerSignatureSize, bytes,
                         signedSize) != 1) {
        why = "the signature does not match the publisher's";
        return false;
    }
    why.clear();
    return true;
}

}  // namespace pw
