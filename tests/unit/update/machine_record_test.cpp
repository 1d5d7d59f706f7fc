// SPDX-License-Identifier: GPL-3.0-or-later
// The reference below rebuilds the cipher independently of the product code:
// OpenSSL's low-level Blowfish (checked against published vectors), a CFB-8
// loop and a Base64 coder of its own.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "core/update/machine_record.h"

#include "core/base/text.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace pw {
namespace {

using Bytes = std::vector<unsigned char>;

// Takes the digits two at a time, so "4EF9" gives 0x4E and 0xF9. The test i + 1 < size leaves out
// a single digit at the end of an odd-length text.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Enciphers one block and builds the key schedule anew on each call, which is slow but keeps no
// state between calls. BF_ecb_encrypt takes no length and reads exactly eight bytes, so the block
// must hold at least that many.
Bytes BlowfishBlock(const Bytes& key, const Bytes& block) {
    BF_KEY schedule;
    BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
    Bytes out(8);
    BF_ecb_encrypt(block.data(), out.data(), &schedule, BF_ENCRYPT);
    return out;
}

// decipher: feed back the cipher byte read instead of the one produced.
Bytes ReferenceCfb8(const std::string& keyText, const MachineIv& iv, const Bytes& in,
                    bool decipher) {
    // The key text is not used directly. Its SHA-1 digest is the Blowfish key, so a text of any
    // length, even an empty one, gives a 20-byte key.
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(keyText.data()), keyText.size(), digest);
    Bytes shift(iv.begin(), iv.end());
    Bytes out;
    for (unsigned char byte : in) {
        // CFB runs the block cipher forwards in both directions, which is why there is no
        // BF_DECRYPT here. Of the eight bytes produced, CFB-8 uses the first as key stream for one
        // byte of input.
        Bytes stream = BlowfishBlock(Bytes(digest, digest + SHA_DIGEST_LENGTH), shift);
        unsigned char result = byte ^ stream[0];
        out.push_back(result);
        // Dropping the oldest byte and appending one keeps the register at eight bytes, the block
        // size. The byte appended is the cipher byte in either direction, so both sides go through
        // the same register states.
        shift.erase(shift.begin());
        shift.push_back(decipher ? byte : result);
    }
    return out;
}

// Values 62 and 63 are "-" and "_" instead of the usual "+" and "/". The encoder indexes this
// table and the decoder searches it, so both follow any change to it.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string ReferenceBase64NoPad(const Bytes& in) {
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t group = in[i] << 16;
        if (i + 1 < in.size()) group |= in[i + 1] << 8;
        if (i + 2 < in.size()) group |= in[i + 2];
        // Gives the number of characters for the bytes left: one byte gives 8 / 6 + 1 = 2, two
        // give 16 / 6 + 1 = 3, and three give 5, which is cut to 4. No "=" is written for a short
        // group.
        size_t chars = std::min<size_t>(4, (in.size() - i) * 8 / 6 + 1);
        // Takes six bits at a time from the top of the 24-bit group, with shifts of 18, 12, 6 and
        // 0.
        for (size_t c = 0; c < chars; ++c) out.push_back(kAlphabet[(group >> (18 - 6 * c)) & 63]);
    }
    return out;
}

// Expects text made only of characters from kAlphabet, without the "!", because strchr returns
// null for others and the subtraction then means nothing. Bits left over at the end are dropped:
// 86 characters carry 516 bits, which give 64 bytes and 4 spare bits.
Bytes ReferenceBase64Decode(const std::string& text) {
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        acc = (acc << 6) | static_cast<uint32_t>(std::strchr(kAlphabet, ch) - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The cast keeps the eight bits just completed. Older bits stay in acc above them and
            // do no harm when they are shifted out.
            out.push_back(static_cast<unsigned char>(acc >> bits));
        }
    }
    return out;
}

// Fills up to the next multiple of eight, so 61 characters become 64. A record that already fits,
// including the empty one, gets no padding.
std::string PadRecord(std::string record) {
    while (record.size() % 8 != 0) record.push_back(' ');
    return record;
}

// Builds the expected machine value in the order pad, encipher, encode, then puts "!" in front. An
// empty record therefore gives "!" alone.
std::string ReferenceMachine(const std::string& record, const std::string& keyText,
                             const MachineIv& iv) {
    std::string padded = PadRecord(record);
    return "!" + ReferenceBase64NoPad(
                     ReferenceCfb8(keyText, iv, Bytes(padded.begin(), padded.end()), false));
}

// Anchors the reference to known results. The other cipher tests compare the product with this
// Blowfish, so a mistake here would make their results worthless.
TEST(MachineRecordCipher, ReferenceBlowfishMatchesPublishedVectors) {
    struct Vector {
        std::string key, plain, cipher;
    };
    const std::vector<Vector> vectors = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.key);
        EXPECT_EQ(BlowfishBlock(FromHex(v.key), FromHex(v.plain)), FromHex(v.cipher));
    }
}

TEST(MachineRecordCipher, FirstByteIsPlainXorEncipheredIv) {
    const MachineIv iv = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string key = "k";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
    Bytes stream =
        BlowfishBlock(Bytes(digest, digest + SHA_DIGEST_LENGTH), Bytes(iv.begin(), iv.end()));

    // Eight characters fill one block, so no padding is involved. The "!" is cut off before
    // decoding because it is not in the Base64 alphabet.
    std::string machine = EncipherMachineRecord("AAAAAAAA", key, iv);
    Bytes cipher = ReferenceBase64Decode(machine.substr(1));
    ASSERT_EQ(cipher.size(), 8u);
    EXPECT_EQ(cipher[0], static_cast<unsigned char>('A' ^ stream[0]));
}

TEST(MachineRecordCipher, MatchesTheIndependentReference) {
    struct Case {
        const char* what;
        std::string record;
        std::string key;
        MachineIv iv;
    };
    // 57 characters is the length of the built-in key, as UsesTheBuildKeyAndIv checks.
    const std::string key57(57, 'k');
    // The lengths cover no block, a part of one, exactly one and several. The last record is
    // exactly eight bytes and holds values above 127, which would come out wrong if a signed char
    // were widened on the way.
    const std::vector<Case> cases = {
        {"empty record", "", key57, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"one character is padded to a block", "x", key57, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"exact block", "12345678", "short key", {0xff, 0xfe, 0xfd, 0xfc, 0xfb, 0xfa, 0xf9, 0xf8}},
        {"typical record",
         "0|0|||||4071882312|42|2.0.0.6",
         key57,
         {0x50, 0x61, 0x67, 0x65, 0x77, 0x72, 0x6e, 0x31}},
        {"61 characters", std::string(61, 'r'), key57, {9, 8, 7, 6, 5, 4, 3, 2}},
        {"bytes above 127", "caf\xc3\xa9|\x01\xff", "\xe2\x82\xac key", {1, 1, 2, 3, 5, 8, 13, 21}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EncipherMachineRecord(c.record, c.key, c.iv),
                  ReferenceMachine(c.record, c.key, c.iv));
    }
}

TEST(MachineRecordCipher, A61CharacterRecordGives86SafeCharactersThatDecipherToThePaddedRecord) {
    const MachineIv iv = {0x50, 0x61, 0x67, 0x65, 0x77, 0x72, 0x6e, 0x31};
    const std::string key(57, 'z');
    bool sawReplacedCharacter = false;
    for (int n = 0; n < 20; ++n) {
        std::string record = "1|2|a|b|c|12345|" + std::to_string(n) + "|2.0.0.6";
        // Fills the record up with "#" to 61 characters, whether n has one digit or two.
        record.resize(61, '#');
        SCOPED_TRACE(record);
        std::string machine = EncipherMachineRecord(record, key, iv);
        // 61 characters are padded to 64 bytes. These make 21 full groups with 84 characters and
        // one single byte with 2, so 86 and the "!" make 87.
        ASSERT_EQ(machine.size(), 87u);
        EXPECT_EQ(machine[0], '!');
        EXPECT_EQ(machine.find_first_of("+/=", 1), std::string::npos);
        // Collected over all records, since a single one may happen to contain neither character.
        sawReplacedCharacter |= machine.find_first_of("-_", 1) != std::string::npos;

        Bytes cipher = ReferenceBase64Decode(machine.substr(1));
        ASSERT_EQ(cipher.size(), 64u);
        // Deciphering with the reference keeps a mistake shared by the product's two directions
        // from cancelling itself out.
        Bytes plain = ReferenceCfb8(key, iv, cipher, true);
        EXPECT_EQ(std::string(plain.begin(), plain.end()), PadRecord(record));
    }
    // With 20 random-looking records of 86 characters, "-" or "_" turns up.
    EXPECT_TRUE(sawReplacedCharacter);
}

TEST(MachineRecordCipher, UsesTheBuildKeyAndIv) {
    std::optional<MachineIv> iv = ParseMachineIv(PAGEWREN_MACHINE_IV);
    // The value is dereferenced below, so the test must stop here if the built-in text is not a
    // valid IV.
    ASSERT_TRUE(iv.has_value());
    EXPECT_EQ(std::string(PAGEWREN_MACHINE_KEY).size(), 57u);
    const std::string record = "0|0|||||NA|7|2.0.0.6";
    EXPECT_EQ(EncipherMachineRecord(record), ReferenceMachine(record, PAGEWREN_MACHINE_KEY, *iv));
}

TEST(MachineRecord, JoinsItsEightFields) {
    MachineRecord record;
    // A fresh record has zero for its numbers, "NA" for the volume serial and empty text
    // elsewhere. Empty fields keep their bars, so there are seven bars whatever the content.
    EXPECT_EQ(FormatMachineRecord(record), "0|0||||NA|0|");
    record.descriptor1 = 3;
    record.descriptor2 = -7;
    record.descriptor3 = "a";
    record.descriptor4 = "b";
    record.descriptor5 = "c";
    record.volumeSerial = "4071882312";
    record.randomNumber = 99;
    record.version = "2.0.0.6";
    EXPECT_EQ(FormatMachineRecord(record), "3|-7|a|b|c|4071882312|99|2.0.0.6");
}

TEST(MachineRecord, ReadsTheIvFromSixteenHexDigits) {
    struct Case {
        std::string hex;
        std::optional<MachineIv> iv;
    };
    // Digits of either case are accepted. The refused texts have 15 digits, 17 digits, a letter
    // beyond f, and a leading blank, which the standard number parsers would skip without
    // complaint.
    const std::vector<Case> cases = {
        {"5061676577726e31", MachineIv{0x50, 0x61, 0x67, 0x65, 0x77, 0x72, 0x6e, 0x31}},
        {"00FFaB0102030405", MachineIv{0x00, 0xff, 0xab, 0x01, 0x02, 0x03, 0x04, 0x05}},
        {"5061676577726e3", std::nullopt},
        {"5061676577726e311", std::nullopt},
        {"5061676577726g31", std::nullopt},
        {" 061676577726e31", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(ParseMachineIv(c.hex), c.iv);
    }
}

TEST(MachineRecordCipher, TheServerDeciphersWhatTheClientEnciphers) {
    const MachineIv iv = {0x50, 0x61, 0x67, 0x65, 0x77, 0x72, 0x6e, 0x31};
    const std::string key(57, 'k');
    const std::vector<std::string> records = {"0|0|||||NA|7|2.0.0.6", "12345678",
                                              std::string(61, 'r'), "caf\xc3\xa9|\x01\xff"};
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        // The reference machine value, so both directions are checked
        // against the independent coder.
        EXPECT_EQ(DecipherMachineRecord(ReferenceMachine(record, key, iv), key, iv),
                  PadRecord(record));
    }
    // The one-argument forms must agree on key and IV. The record has 20 characters and comes back
    // with four blanks, because deciphering does not remove the padding.
    EXPECT_EQ(DecipherMachineRecord(EncipherMachineRecord("0|0|||||NA|7|2.0.0.6")),
              "0|0|||||NA|7|2.0.0.6    ");
    // Another key yields other bytes, not the record.
    EXPECT_NE(DecipherMachineRecord(ReferenceMachine("abcdefgh", key, iv), "other", iv),
              "abcdefgh");
}

TEST(MachineRecordCipher, TheServerRefusesWhatIsNoMachineValue) {
    // Eleven characters after the "!" are the length of one enciphered block, so the values with a
    // missing "!", a "+" or a "=" have just that one fault. A lone "!" is refused too, although it
    // is what an empty record enciphers to.
    const std::vector<std::string> values = {
        "",
        "!",
        "AAAAAAAAAAA",                             // no "!"
        "!AAAA+AAAAAA",                            // "+" is sent as "-"
        "!AAAAAAAAAA=",                            // the sender removes "="
        "!AAAAA",                                  // 5 characters: no Base64 length
        "!AAAA",                                   // 3 bytes: not a whole block
        "!" + std::string(kMaxMachineValue, 'A'),  // far too long
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value.substr(0, 20));
        EXPECT_EQ(DecipherMachineRecord(value), std::nullopt);
    }
}

TEST(MachineRecord, TheServerReadsTheEightFields) {
    struct Case {
        std::string text;
        bool ok;
    };
    // 99 is accepted and 100 is not. The version may be empty, but its bar must be there, and a
    // bar after the version makes a ninth field.
    const std::vector<Case> cases = {
        {"3|-7|a|b|c|4071882312|99|2.0.0.6   ", true},  // padding ignored
        {"0|0||||NA|0|", true},
        {"0|0||||NA|100|2.0.0.6", false},  // random number out of range
        {"x|0||||NA|1|2.0.0.6", false},
        {"0|0|||NA|1|2.0.0.6", false},  // seven fields
        {"0|0||||NA|1|2.0.0.6|", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<MachineRecord> record = ParseMachineRecord(c.text);
        ASSERT_EQ(record.has_value(), c.ok);
        if (c.ok) {
            // Formatting the parsed record must give the text back without its padding, which
            // checks all eight fields at once.
            EXPECT_EQ(FormatMachineRecord(*record), TrimRight(c.text));
        }
    }
}

TEST(RequestRecord, TheServerReadsTheSixFields) {
    std::optional<RequestRecord> r = ParseRequestRecord("2003-06-15|0|12|4071882312|100000007|42");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->lastUpdate, "2003-06-15");
    EXPECT_EQ(r->lastSystemMessage, 12);
    EXPECT_EQ(r->volumeSerial, "4071882312");
    EXPECT_EQ(r->highestId, 100000007);
    EXPECT_EQ(r->bookmarkCount, 42);
    // In order: five fields instead of six, a negative message number, a count that is no number,
    // a negative count, and an empty text.
    for (const std::string bad : {"2003-06-15|0|12|NA|1", "2003-06-15|0|-1|NA|1|1",
                                  "2003-06-15|0|1|NA|1|many", "2003-06-15|0|1|NA|1|-2", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ParseRequestRecord(bad).has_value(), false);
    }
}

}  // namespace
}  // namespace pw
