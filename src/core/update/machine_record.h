// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

// What this installation tells the server about itself before it logs in.
struct MachineRecord {
    // Installation descriptors: two numbers and three texts.
    int64_t descriptor1 = 0;
    int64_t descriptor2 = 0;
    std::string descriptor3;
    std::string descriptor4;
    std::string descriptor5;
    // Unsigned decimal filesystem id of the home folder, or "NA".
    std::string volumeSerial = "NA";
    // 0 to 99, new for every check.
    int randomNumber = 0;
    // The program's version, such as 2.0.0.6.
    std::string version;
};

using MachineIv = std::array<uint8_t, 8>;

// The longest Machine value a server accepts: a record of a few hundred
// characters, far above what any installation sends.
constexpr size_t kMaxMachineValue = 2048;

// The request record posted with the update request, as the server reads it.
struct RequestRecord {
    std::string lastUpdate;  // yyyy-mm-dd of the last successful check
    int32_t lastSystemMessage = 0;
    std::string volumeSerial;
    int64_t highestId = 0;
    int64_t bookmarkCount = 0;
};

// The eight fields joined by "|".
std::string FormatMachineRecord(const MachineRecord& record);

// 16 hex digits to 8 bytes; nothing when the text is not exactly that.
std::optional<MachineIv> ParseMachineIv(std::string_view hex);

// Enciphers the record into the Machine value sent to the server: blank padding
// to a multiple of 8, Blowfish in 8-bit cipher feedback with the SHA-1 digest
// of keyText as its 160-bit key and iv as the first shift register, Base64
// without "=" padding, "!" in front, and "+" "/" replaced by "-" "_" so the
// value needs no escaping in a query. Throws std::runtime_error when the
// cipher is not available.
std::string EncipherMachineRecord(std::string_view record, std::string_view keyText,
                                  const MachineIv& iv);

// The same with the key text and initialisation vector set at build time.
std::string EncipherMachineRecord(std::string_view record);

// The server's side: the record text (with its blank padding) from a Machine
// value; nothing when the value is not one (wrong form, bad Base64, a length
// that is no multiple of 8, longer than kMaxMachineValue). Throws
// std::runtime_error when the cipher is not available.
std::optional<std::string> DecipherMachineRecord(std::string_view machine, std::string_view keyText,
                                                 const MachineIv& iv);
std::optional<std::string> DecipherMachineRecord(std::string_view machine);

// The eight fields of a machine record (trailing padding ignored); nothing
// when the count of fields or a number is wrong.
std::optional<MachineRecord> ParseMachineRecord(std::string_view text);

// The six fields of a request record; nothing when malformed.
std::optional<RequestRecord> ParseRequestRecord(std::string_view text);

}  // namespace pw
