// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pw {

// Reads one string of a program file's version block. When `number` is given
// it receives the value read as up to four numbers separated by "." or ","
// (each piece's lowest 8 bits, the first piece in the top byte). Copies at
// most bufferSize - 1 bytes into `buffer` (when given) and closes it with a
// NUL. Returns the length of the value; 0 when the file, its block or the
// string is missing.
size_t GetFileVersionField(const std::string& fileName, const std::string& stringName,
                           uint32_t* number, size_t bufferSize, char* buffer);

// The version strings of an executable. Every string is read from the file on
// each access, cut to 259 bytes and trimmed of blanks and control
// characters; it is empty when the file, its version block or the string is
// missing.
class TExeVersion {
  public:
    // An empty name means this program's own executable.
    explicit TExeVersion(std::string fileName = {});

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    std::string CompanyName() const { return Field("CompanyName"); }
    std::string FileDescription() const { return Field("FileDescription"); }
    std::string FileVersion() const { return Field("FileVersion"); }
    std::string InternalName() const { return Field("InternalName"); }
    std::string LegalCopyright() const { return Field("LegalCopyright"); }
    std::string LegalTrademarks() const { return Field("LegalTrademarks"); }
    std::string OriginalFilename() const { return Field("OriginalFilename"); }
    std::string ProductName() const { return Field("ProductName"); }
    std::string ProductVersion() const { return Field("ProductVersion"); }
    std::string Comments() const { return Field("Comments"); }

    // FileVersion up to its first "."; empty without a ".".
    std::string MajorVersion() const;
    // The second, third and fourth non-empty pieces of FileVersion between dots.
    std::string MinorVersion() const { return Piece(1); }
    std::string Release() const { return Piece(2); }
    std::string Build() const { return Piece(3); }

  private:
    std::string Field(const std::string& name) const;
    std::string Piece(size_t index) const;

    std::string fileName_;
};

// Full path of the running executable.
std::string OwnExecutablePath();

}  // namespace pw
