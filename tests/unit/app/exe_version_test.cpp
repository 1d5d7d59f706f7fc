// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/exe_version.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace pw {
namespace {

// Reads version texts from three kinds of file: the test binary itself, files without a version
// block, and ELF images built in memory with a chosen block. TExeVersion gives texts that are
// trimmed and cut into pieces, while GetFileVersionField works on the raw value and returns its
// length, with a packed number and a cut copy on request. ElfWithVersion joins the two halves of
// the table test, since it can carry FileVersion texts no real build would have.
TEST(ExeVersion, ReadsTheBlockOfOurOwnBinary) {
    TExeVersion own;
    EXPECT_EQ(own.InternalName(), "Pagewren");
    EXPECT_FALSE(own.FileVersion().empty());
    EXPECT_EQ(own.ProductName(), "Pagewren");
    EXPECT_EQ(own.MajorVersion(), own.FileVersion().substr(0, own.FileVersion().find('.')));
    uint32_t number = 0;
    // A null buffer of size 0 asks for just the length and the number.
    EXPECT_GT(GetFileVersionField(own.FileName(), "FileVersion", &number, 0, nullptr), 0u);
    EXPECT_NE(number, 0u);
}

TEST(ExeVersion, FileWithoutTheBlockGivesEmptyTexts) {
    test::TempHome home;
    const std::string plain = home / "plain.bin";
    // The literal is split after \x7f because a hex escape takes in all hex digits that follow,
    // and the E of ELF would be one of them.
    ASSERT_TRUE(test::WriteFile(plain,
                                "\x7f"
                                "ELF not really"));
    // The three are a file with the ELF mark but no real header, a path that does not exist, and a
    // system program without our section. None of them is an error to the caller; the texts are
    // just empty.
    for (const std::string& path : {plain, home / "missing", std::string("/bin/sh")}) {
        SCOPED_TRACE(path);
        TExeVersion v(path);
        EXPECT_EQ(v.FileVersion(), "");
        EXPECT_EQ(v.InternalName(), "");
        EXPECT_EQ(v.MajorVersion(), "");
        EXPECT_EQ(v.Build(), "");
    }
}

// A hand-made ELF64 file with one version section, so the version texts can
// be chosen freely.
std::string ElfWithVersion(const std::string& block) {
    // The length is given because the text holds zero bytes. The 29 bytes put .shstrtab at offset
    // 1 and .pagewren_version at offset 11, the name offsets used in the section headers below.
    const std::string names = std::string("\0.shstrtab\0.pagewren_version\0", 29);
    std::string body = names + block;
    // The layout is the 64-byte header, the names, the block, then the section headers. For "2.5"
    // the block has 24 bytes, so the headers start at 64 + 29 + 24 = 117.
    const uint64_t shoff = 64 + body.size();
    std::string file(64, '\0');
    file[0] = 0x7f;
    file[1] = 'E';
    file[2] = 'L';
    file[3] = 'F';
    file[4] = 2;  // 64-bit
    file[5] = 1;  // little endian
    auto put = [&](std::string& s, size_t at, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // These four fields lead a reader to the sections: the offset of the headers, their size,
    // their number, and the index of the section that holds the names.
    put(file, 0x28, shoff, 8);
    put(file, 0x3A, 64, 2);
    put(file, 0x3C, 3, 2);
    put(file, 0x3E, 1, 2);
    file += body;
    // The first header stays zero, as ELF reserves entry 0. The names take entry 1 at byte 64 and
    // the version block entry 2 at byte 128.
    std::string sections(3 * 64, '\0');
    put(sections, 64 + 0, 1, 4);  // .shstrtab
    put(sections, 64 + 0x18, 64, 8);
    put(sections, 64 + 0x20, names.size(), 8);
    put(sections, 128 + 0, 11, 4);  // .pagewren_version
    put(sections, 128 + 0x18, 64 + names.size(), 8);
    put(sections, 128 + 0x20, block.size(), 8);
    return file + sections;
}

TEST(ExeVersion, PiecesTrimmingAndNumbers) {
    test::TempHome home;
    struct Case {
        std::string fileVersion;
        std::string trimmed;
        std::string major, minor, release, build;
        uint32_t number;
    };
    // The number packs one byte per piece, so 17 becomes 0x11 and 300 (0x12C) keeps just 0x2C. In
    // "3..4" the text pieces skip the empty one and give minor "4", while the number stops there.
    // A text without a dot has no major piece, yet "7" still gives a number.
    const Case cases[] = {
        {"2.0.1.17", "2.0.1.17", "2", "0", "1", "17", 0x02000111},
        {"2.5", "2.5", "2", "5", "", "", 0x02050000},
        {"  1.2.3.4 \t", "1.2.3.4", "1", "2", "3", "4", 0},  // the raw value starts with a blank
        {"1,2,300,4", "1,2,300,4", "", "", "", "", 0x01022C04},
        {"7", "7", "", "", "", "", 0x07000000},
        {"3..4", "3..4", "3", "4", "", "", 0x03000000},
        {"beta", "beta", "", "", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileVersion);
        std::string block =
            std::string("PWVER1\0FileVersion\0", 19) + c.fileVersion + std::string("\0\0", 2);
        const std::string path = home / "v.bin";
        ASSERT_TRUE(test::WriteFile(path, ElfWithVersion(block)));
        TExeVersion v(path);
        EXPECT_EQ(v.FileVersion(), c.trimmed);
        EXPECT_EQ(v.MajorVersion(), c.major);
        if (c.fileVersion.find(',') == std::string::npos) {
            EXPECT_EQ(v.MinorVersion(), c.minor);
            EXPECT_EQ(v.Release(), c.release);
            EXPECT_EQ(v.Build(), c.build);
        }
        // Starts at 1 so that an expected 0 proves the call wrote it.
        uint32_t number = 1;
        GetFileVersionField(path, "FileVersion", &number, 0, nullptr);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(v.Comments(), "");
    }
}

TEST(ExeVersion, BufferIsCutAndClosed) {
    TExeVersion own;
    char buffer[4] = {};
    size_t n = GetFileVersionField(own.FileName(), "InternalName", nullptr, sizeof buffer, buffer);
    // The return value is the full length of "Pagewren", not what fitted. The buffer of 4 holds
    // three characters and the closing zero.
    EXPECT_EQ(n, 8u);
    EXPECT_STREQ(buffer, "Pag");
}

}  // namespace
}  // namespace pw
