// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/installer_signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pw {

namespace {

// Signs installer files with Ed25519 and checks those signatures through OpenSSL. InstallerTrailer
// signs the content and returns the signature followed by a marker, to be appended to the file.
// VerifyInstaller finds that trailer at the end of the file and checks it against the bytes before
// it. Private keys travel as PEM text and public keys as hex, which GenerateSigningKey and
// PublicKeyOf produce.
constexpr size_t kPublicKeySize = 32;

constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes exactly 64 digits in either case and turns each pair into a byte: "1f" gives 1 * 16 + 15 =
// 31. On false, `key` may hold the bytes read so far.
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

// Runs at compile time for the check below. Empty text passes here, as a build may have no key,
// but ParsePublicKey refuses it, so VerifyInstaller then accepts no file.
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

// These deleters let unique_ptr free OpenSSL's objects on each return and throw.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

std::string Hex(const unsigned char* bytes, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// The Ed25519 private key in a PEM text; null for anything else.
Pkey ReadPrivateKey(std::string_view pem) {
    // The BIO reads straight from the caller's memory without copying it, so `pem` must outlive
    // it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

std::string RawPublicHex(EVP_PKEY* key) {
    unsigned char raw[kPublicKeySize];
    // Goes in as the buffer's capacity and comes back as the length written.
    size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != kPublicKeySize) return {};
    return Hex(raw, size);
}

}  // namespace

std::string_view BuildPublisherKey() {
    return PAGEWREN_PUBLISHER_KEY;
}

// Reads the whole file into memory, because Ed25519 is verified in one call over the complete
// message. `why` is cleared on success.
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
    // The size test must come first: on a shorter file the subtractions here and below would wrap
    // around.
    if (content.size() < kInstallerTrailerSize ||
        std::string_view(content).substr(content.size() - kInstallerSignatureMarker.size()) !=
            kInstallerSignatureMarker) {
        why = "the file carries no signature";
        return false;
    }
    // A file of 1070 bytes has 1000 signed bytes, the signature at 1000 to 1063 and the marker at
    // 1064 to 1069. The marker itself is not covered by the signature.
    const size_t signedSize = content.size() - kInstallerTrailerSize;
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());

    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, rawKey.data(), rawKey.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 does its own hashing; OpenSSL refuses a
    // digest here.
    if (!key || !ctx ||
        EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        why = "the signature check is not available";
        return false;
    }
    // Only 1 means a match. OpenSSL returns 0 or a negative number for a mismatch or an error, so
    // testing for nonzero would let errors pass.
    if (EVP_DigestVerify(ctx.get(), bytes + signedSize, kInstallerSignatureSize, bytes,
                         signedSize) != 1) {
        why = "the signature does not match the publisher's";
        return false;
    }
    why.clear();
    return true;
}

SigningKey GenerateSigningKey() {
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* made = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) {
        throw std::runtime_error("cannot make an Ed25519 key");
    }
    // Takes ownership at once, so the throws below do not leak the key.
    Pkey key(made);
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // With no cipher given, the PEM is written unencrypted.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                         nullptr) != 1) {
        throw std::runtime_error("cannot write the Ed25519 key");
    }
    char* data = nullptr;
    // `data` points into the BIO's own buffer, so it must be copied and wiped while `bio` is
    // alive.
    const long size = BIO_get_mem_data(bio.get(), &data);
    SigningKey out{std::string(data, static_cast<size_t>(size)), RawPublicHex(key.get())};
    // The memory BIO's copy of the private key is wiped before it is freed.
    OPENSSL_cleanse(data, static_cast<size_t>(size));
    return out;
}

std::string PublicKeyOf(std::string_view privatePem) {
    Pkey key = ReadPrivateKey(privatePem);
    return key ? RawPublicHex(key.get()) : std::string();
}

// Signs `content` exactly as given, so the trailer must be appended to those same bytes; any
// change afterwards makes the check fail.
std::string InstallerTrailer(std::string_view content, std::string_view privatePem) {
    Pkey key = ReadPrivateKey(privatePem);
    if (!key) throw std::runtime_error("the key file holds no Ed25519 private key");
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    unsigned char signature[kInstallerSignatureSize];
    size_t size = sizeof signature;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &size,
                       reinterpret_cast<const unsigned char*>(content.data()),
                       content.size()) != 1 ||
        size != kInstallerSignatureSize) {
        throw std::runtime_error("signing failed");
    }
    // The order, signature then marker, is the one VerifyInstaller counts back from the end of the
    // file.
    return std::string(reinterpret_cast<const char*>(signature), size) +
           std::string(kInstallerSignatureMarker);
}

}  // namespace pw
