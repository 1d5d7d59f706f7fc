// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/machine_record.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/text.h"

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

namespace {

// Blowfish in 8-bit cipher feedback over `input`, keyed with the SHA-1 digest
// of keyText. Both directions shift the cipher byte into the register: the
// output byte when enciphering, the input byte when deciphering.
std::string BlowfishCfb8(std::string_view input, std::string_view keyText, const MachineIv& iv,
                         bool decipher) {
    if (input.size() > static_cast<size_t>(INT_MAX / 2)) Fail("Machine record is too long");

    const EVP_CIPHER* cipher = BlowfishEcb();
    if (cipher == nullptr) Fail("Blowfish is not available (OpenSSL legacy provider missing)");

    // The key schedule is the costly part (a server deciphers a record per
    // login): each thread keeps the one of the last key text it used.
    struct Keyed {
        std::string keyText;
        CipherCtx ctx;
        ~Keyed() { OPENSSL_cleanse(keyText.data(), keyText.size()); }
    };
    thread_local Keyed keyed;
    if (!keyed.ctx || keyed.keyText != keyText) {
        keyed.ctx.reset();
        KeyBytes key;
        unsigned int keyLength = 0;
        if (EVP_Digest(keyText.data(), keyText.size(), key.bytes, &keyLength, EVP_sha1(),
                       nullptr) != 1 ||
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
        keyed.keyText = keyText;
        keyed.ctx = std::move(ctx);
    }
    EVP_CIPHER_CTX* ctx = keyed.ctx.get();

    // Encipher the shift register, XOR its first byte into the input byte,
    // and shift the cipher byte in at the end.
    unsigned char shift[kBlock];
    std::copy(iv.begin(), iv.end(), shift);
    std::string output(input.size(), '\0');
    for (size_t i = 0; i < input.size(); ++i) {
        unsigned char stream[kBlock];
        int outLength = 0;
        if (EVP_EncryptUpdate(ctx, stream, &outLength, shift, kBlock) != 1 ||
            outLength != static_cast<int>(kBlock)) {
            Fail("Blowfish encipherment failed");
        }
        const auto in = static_cast<unsigned char>(input[i]);
        const auto out = static_cast<unsigned char>(in ^ stream[0]);
        std::copy(shift + 1, shift + kBlock, shift);
        shift[kBlock - 1] = decipher ? in : out;
        output[i] = static_cast<char>(out);
    }
    return output;
}

}  // namespace

std::string EncipherMachineRecord(std::string_view record, std::string_view keyText,
                                  const MachineIv& iv) {
    std::string plain(record);
    if (plain.size() % kBlock != 0) plain.append(kBlock - plain.size() % kBlock, ' ');
    const std::string enciphered = BlowfishCfb8(plain, keyText, iv, false);

    std::string encoded(4 * ((enciphered.size() + 2) / 3) + 1, '\0');
    int encodedLength = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                        reinterpret_cast<const unsigned char*>(enciphered.data()),
                                        static_cast<int>(enciphered.size()));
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

std::optional<std::string> DecipherMachineRecord(std::string_view machine, std::string_view keyText,
                                                 const MachineIv& iv) {
    if (machine.size() < 2 || machine.front() != '!' || machine.size() > kMaxMachineValue) {
        return std::nullopt;
    }
    std::string base64(machine.substr(1));
    for (char& ch : base64) {
        if (ch == '-')
            ch = '+';
        else if (ch == '_')
            ch = '/';
        else if (!std::isalnum(static_cast<unsigned char>(ch)))
            return std::nullopt;
    }
    // Base64 of a multiple of 8 bytes leaves 0, 2 or 3 characters over a
    // group of four; the "=" the sender removed are put back.
    if (base64.size() % 4 == 1) return std::nullopt;
    while (base64.size() % 4 != 0) base64 += '=';

    std::string raw(base64.size() / 4 * 3, '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(raw.data()),
                                        reinterpret_cast<const unsigned char*>(base64.data()),
                                        static_cast<int>(base64.size()));
    if (decoded < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding bytes in.
    raw.resize(static_cast<size_t>(decoded) - std::count(base64.begin(), base64.end(), '='));
    if (raw.empty() || raw.size() % kBlock != 0) return std::nullopt;
    return BlowfishCfb8(raw, keyText, iv, true);
}

std::optional<std::string> DecipherMachineRecord(std::string_view machine) {
    static const MachineIv iv = *ParseMachineIv(kBuildIv);
    return DecipherMachineRecord(machine, kBuildKey, iv);
}

std::optional<MachineRecord> ParseMachineRecord(std::string_view text) {
    const std::vector<std::string> fields = Split(TrimRight(text), '|');
    if (fields.size() != 8) return std::nullopt;
    MachineRecord record;
    int32_t random = 0;
    if (!TryParseInt64(fields[0], record.descriptor1) ||
        !TryParseInt64(fields[1], record.descriptor2) || !TryParseInt(fields[6], random) ||
        random < 0 || random > 99) {
        return std::nullopt;
    }
    record.descriptor3 = fields[2];
    record.descriptor4 = fields[3];
    record.descriptor5 = fields[4];
    record.volumeSerial = fields[5];
    record.randomNumber = random;
    record.version = fields[7];
    return record;
}

std::optional<RequestRecord> ParseRequestRecord(std::string_view text) {
    const std::vector<std::string> fields = Split(text, '|');
    if (fields.size() != 6) return std::nullopt;
    RequestRecord record;
    record.lastUpdate = fields[0];
    record.volumeSerial = fields[3];
    if (!TryParseInt(fields[2], record.lastSystemMessage) || record.lastSystemMessage < 0 ||
        !TryParseInt64(fields[4], record.highestId) ||
        !TryParseInt64(fields[5], record.bookmarkCount) || record.bookmarkCount < 0) {
        return std::nullopt;
    }
    return record;
}

std::string EncipherMachineRecord(std::string_view record) {
    // Checked at compile time above.
    static const MachineIv iv = *ParseMachineIv(kBuildIv);
    return EncipherMachineRecord(record, kBuildKey, iv);
}

}  // namespace pw
