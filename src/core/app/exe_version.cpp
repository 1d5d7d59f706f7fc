// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/exe_version.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/base/text.h"

namespace pw {

namespace {

// Pulls version strings out of an ELF program file by walking its section table by hand.
// GetFileVersionField drives the work: ReadVersionSection returns the raw block, FindString picks
// one value from it and VersionNumber packs that value into 32 bits. TExeVersion sits on top
// through Field and stores just the file name, so two getter calls mean two complete reads. A
// failure along the way surfaces as an empty string or a length of 0, without a reason.
constexpr const char* kSectionName = ".pagewren_version";
constexpr const char kMarker[] = "PWVER1";
// Checked before ReadBytes resizes its buffer, so a damaged size field cannot cause a huge
// allocation. The section name table may be 16 times as large, 1 MiB.
constexpr size_t kMaxBlock = 64 * 1024;

template <typename T>
bool ReadAt(std::ifstream& in, uint64_t offset, T& out) {
    // An earlier failed read leaves the fail bit set, and seekg does nothing until it is cleared.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(&out), sizeof(T));
    return static_cast<bool>(in);
}

bool ReadBytes(std::ifstream& in, uint64_t offset, size_t size, std::string& out) {
    out.resize(size);
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(out.data(), static_cast<std::streamsize>(size));
    return static_cast<bool>(in);
}

// The bytes of our version section in an ELF file (32 or 64 bit, little
// endian); empty when there is none or the file is not ELF.
std::string ReadVersionSection(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    unsigned char ident[16] = {};
    in.read(reinterpret_cast<char*>(ident), 16);
    // ident[5] is the byte order, 1 for little endian. ReadAt copies fields without swapping
    // bytes, so the host has to be little endian too.
    if (!in ||
        std::memcmp(ident,
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        ident[5] != 1)
        return {};
    const bool is64 = ident[4] == 2;
    uint64_t shoff = 0;
    uint16_t shentsize = 0, shnum = 0, shstrndx = 0;
    if (is64) {
        if (!ReadAt(in, 0x28, shoff) || !ReadAt(in, 0x3A, shentsize) || !ReadAt(in, 0x3C, shnum) ||
            !ReadAt(in, 0x3E, shstrndx))
            return {};
    } else {
        uint32_t off32 = 0;
        if (!ReadAt(in, 0x20, off32) || !ReadAt(in, 0x2E, shentsize) || !ReadAt(in, 0x30, shnum) ||
            !ReadAt(in, 0x32, shstrndx))
            return {};
        shoff = off32;
    }
    if (shoff == 0 || shnum == 0 || shstrndx >= shnum || shentsize < (is64 ? 64 : 40)) return {};

    auto section = [&](uint16_t index, uint32_t& name, uint64_t& offset, uint64_t& size) {
        // The header size is the stride: a table at 0x1000 with 64-byte entries puts entry 3 at
        // 0x10C0, its offset field at 0x10D8 and its size field at 0x10E0.
        const uint64_t base = shoff + static_cast<uint64_t>(index) * shentsize;
        if (is64)
            return ReadAt(in, base, name) && ReadAt(in, base + 0x18, offset) &&
                   ReadAt(in, base + 0x20, size);
        uint32_t off32 = 0, size32 = 0;
        bool ok = ReadAt(in, base, name) && ReadAt(in, base + 0x10, off32) &&
                  ReadAt(in, base + 0x14, size32);
        offset = off32;
        size = size32;
        return ok;
    };

    uint32_t nameIndex = 0;
    uint64_t strOffset = 0, strSize = 0;
    if (!section(shstrndx, nameIndex, strOffset, strSize) || strSize > kMaxBlock * 16) return {};
    std::string names;
    if (!ReadBytes(in, strOffset, static_cast<size_t>(strSize), names)) return {};
    for (uint16_t i = 0; i < shnum; ++i) {
        uint32_t name = 0;
        uint64_t offset = 0, size = 0;
        if (!section(i, name, offset, size)) return {};
        // The range check keeps the start inside the table, and c_str() adds a closing NUL, so
        // strcmp stops even when the table lacks its own.
        if (name >= names.size() || std::strcmp(names.c_str() + name, kSectionName) != 0) continue;
        if (size > kMaxBlock) return {};
        std::string bytes;
        if (!ReadBytes(in, offset, static_cast<size_t>(size), bytes)) return {};
        return bytes;
    }
    return {};
}

// Looks a string up in the block: marker, then NUL-closed name/value pairs.
bool FindString(const std::string& block, const std::string& name, std::string& value) {
    // With the marker at 0 the pairs start at 7. A first name "FileVersion" closes at 18, its
    // value "1.2" fills 19 to 21 and closes at 22, and the next pair starts at 23.
    size_t pos = block.find(std::string(kMarker, sizeof kMarker));  // includes the NUL
    if (pos == std::string::npos) return false;
    pos += sizeof kMarker;
    while (pos < block.size()) {
        size_t nameEnd = block.find('\0', pos);
        // An empty name ends the list.
        if (nameEnd == std::string::npos || nameEnd == pos) return false;
        size_t valueEnd = block.find('\0', nameEnd + 1);
        if (valueEnd == std::string::npos) return false;
        if (block.compare(pos, nameEnd - pos, name) == 0) {
            value = block.substr(nameEnd + 1, valueEnd - nameEnd - 1);
            return true;
        }
        pos = valueEnd + 1;
    }
    return false;
}

uint32_t VersionNumber(const std::string& text) {
    uint32_t number = 0;
    size_t pos = 0;
    for (int piece = 0; piece < 4; ++piece) {
        if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) break;
        char* end = nullptr;
        long value = std::strtol(text.c_str() + pos, &end, 0);  // decimal, 0x hex, leading 0 octal
        number |= (static_cast<uint32_t>(value) & 0xFF) << (24 - 8 * piece);
        pos = static_cast<size_t>(end - text.c_str());
        size_t sep = text.find_first_of(".,", pos);
        if (sep == std::string::npos) break;
        pos = sep + 1;
    }
    return number;
}

}  // namespace

// When the block or the string is missing the buffer stays untouched, so callers test the result
// before reading it, as Field does. The length is that of the whole value: a result of bufferSize
// or more means the copy was cut.
size_t GetFileVersionField(const std::string& fileName, const std::string& stringName,
                           uint32_t* number, size_t bufferSize, char* buffer) {
    if (number) *number = 0;
    const std::string block = ReadVersionSection(fileName);
    if (block.empty()) return 0;
    std::string value;
    if (!FindString(block, stringName, value)) return 0;
    if (buffer && bufferSize > 0) {
        size_t n = std::min(value.size(), bufferSize - 1);
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
    }
    if (number) *number = VersionNumber(value);
    return value.size();
}

std::string OwnExecutablePath() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return std::string(buf.data(), static_cast<size_t>(n));
}

TExeVersion::TExeVersion(std::string fileName) : fileName_(std::move(fileName)) {
    if (fileName_.empty()) fileName_ = OwnExecutablePath();
}

std::string TExeVersion::Field(const std::string& name) const {
    char buffer[260];
    if (GetFileVersionField(fileName_, name, nullptr, sizeof buffer, buffer) == 0) return {};
    return Trim(buffer);
}

std::string TExeVersion::MajorVersion() const {
    std::string v = FileVersion();
    size_t dot = v.find('.');
    return dot == std::string::npos ? std::string() : v.substr(0, dot);
}

// Empty pieces are dropped before counting, so "4..2.7" has "2" at index 1 and "7" at index 2.
std::string TExeVersion::Piece(size_t index) const {
    std::vector<std::string> pieces;
    for (auto& p : Split(FileVersion(), '.'))
        if (!p.empty()) pieces.push_back(p);
    return index < pieces.size() ? pieces[index] : std::string();
}

}  // namespace pw
