#include "core/server/machine_record.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pw {

namespace {

constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool IsIvText(std::string_view hex) {
    if (hex.size() != 16) return false;
    for (char c : hex) {
        if (HexValue(c) < 0) return false;
    }
    return true;
}

// The server holds the same key material, so a wrong build setting must stop
// the build rather than produce records nobody can read.
constexpr std::string_view kBuildKey = PAGEWREN_MACHINE_KEY;
constexpr std::string_view kBuildIv = PAGEWREN_MACHINE_IV;
static_assert(kBuildKey.size() == 57, "PAGEWREN_MACHINE_KEY must be 57 characters");
static_assert(IsIvText(kBuildIv), "PAGEWREN_MACHINE_IV must be 16 hex digits");

constexpr size_t kBlock = 8;
constexpr int kKeyBytes = 20;  // SHA-1 digest: a 160-bit Blowfish key

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Blowfish lives in OpenSSL's legacy provider. Loading a provider by hand
// stops the default one from loading by itself, so both are loaded, once,
// and stay loaded for the life of the process.
const EVP_CIPHER* BlowfishEcb() {
    static EVP_CIPHER* const cipher = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        return EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr);
    }();
    return cipher;
}

// Wipes the key when it goes out of scope, however we leave.
struct KeyBytes {
    unsigned char bytes[EVP_MAX_MD_SIZE] = {};
    ~KeyBytes() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(what);
}

}  // namespace

std::string FormatMachineRecord(const MachineRecord& record) {
    return std::to_string(record.descriptor1) + "|" + std::to_string(record.descriptor2) + "|" +
           record.descriptor3 + "|" + record.descriptor4 + "|" + record.descriptor5 + "|" +
           record.volumeSerial + "|" + std::to_string(record.randomNumber) + "|" + record.version;
}

std::optional<MachineIv> ParseMachineIv(std::string_view hex) {
    if (!IsIvText(hex)) return std::nullopt;
    MachineIv iv{};
    for (size_t i = 0; i < iv.size(); ++i) {
        iv[i] = static_cast<uint8_t>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
    }
    return iv;
}

std::string EncipherMachineRecord(std::string_view record, std::string_view keyText,
                                  const MachineIv& iv) {
    std::string plain(record);
    if (plain.size() % kBlock != 0) plain.append(kBlock - plain.size() % kBlock, ' ');
    if (plain.size() > static_cast<size_t>(INT_MAX / 2)) Fail("Machine record is too long");

    const EVP_CIPHER* cipher = BlowfishEcb();
    if (cipher == nullptr) Fail("Blowfish is not available (OpenSSL legacy provider missing)");

    // The key is derived for this call only and wiped afterwards.
    KeyBytes key;
    unsigned int keyLength = 0;
    if (EVP_Digest(keyText.data(), keyText.size(), key.bytes, &keyLength, EVP_sha1(), nullptr) !=
            1 ||
        keyLength != kKeyBytes) {
        Fail("SHA-1 of the machine key failed");
    }

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex2(ctx.get(), cipher, nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(ctx.get(), kKeyBytes) != 1 ||
        EVP_EncryptInit_ex2(ctx.get(), nullptr, key.bytes, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        Fail("Blowfish key setup failed");
    }

    // 8-bit cipher feedback: encipher the shift register, XOR its first byte
    // into the plain byte, and shift that cipher byte in at the end.
    unsigned char shift[kBlock];
    std::copy(iv.begin(), iv.end(), shift);
    std::vector<unsigned char> enciphered(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        unsigned char stream[kBlock];
        int outLength = 0;
        if (EVP_EncryptUpdate(ctx.get(), stream, &outLength, shift, kBlock) != 1 ||
            outLength != static_cast<int>(kBlock)) {
            Fail("Blowfish encipherment failed");
        }
        unsigned char c = static_cast<unsigned char>(plain[i]) ^ stream[0];
        std::copy(shift + 1, shift + kBlock, shift);
        shift[kBlock - 1] = c;
        enciphered[i] = c;
    }

    std::string encoded(4 * ((enciphered.size() + 2) / 3) + 1, '\0');
    int encodedLength = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                        enciphered.data(), static_cast<int>(enciphered.size()));
    encoded.resize(static_cast<size_t>(encodedLength));
    if (size_t pad = encoded.find('='); pad != std::string::npos) encoded.resize(pad);

    std::string machine = "!" + encoded;
    for (char& ch : machine) {
        if (ch == '+')
            ch = '-';
        else if (ch == '/')
            ch = '_';
    }
    return machine;
}

std::string EncipherMachineRecord(std::string_view record) {
    // Checked at compile time above.
    static const MachineIv iv = *ParseMachineIv(kBuildIv);
    return EncipherMachineRecord(record, kBuildKey, iv);
}

}  // namespace pw
