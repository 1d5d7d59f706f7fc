// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/secret_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "support/temp_home.h"

namespace pw::test {
namespace {

// Checks that secrets survive a round trip through protection and can be read only with the same
// key file and machine id. Box builds a SecretBox from two file names under a temporary home, so a
// test plays another user or another computer by passing other names. The key file appears with
// the first Protect and is then kept, so a test that needs a foreign key must protect something
// with it first. Failures have to leave an empty result and an error text that does not give the
// secret away.
class SecretBoxTest : public ::testing::Test {
  protected:
    // EXPECT is used because ASSERT returns from its function, which GoogleTest does not support
    // in a constructor.
    SecretBoxTest() { EXPECT_TRUE(WriteFile(home_ / "machine-id", "0123456789abcdef\n")); }
    SecretBox Box(const std::string& keyName = "config/pagewren/key",
                  const std::string& machineId = "machine-id") {
        return SecretBox(home_ / keyName, home_ / machineId);
    }
    std::string Protect(const SecretBox& box, const std::string& clear) {
        std::string out, error;
        EXPECT_TRUE(box.Protect(clear, out, error)) << error;
        return out;
    }
    TempHome home_;
};

TEST_F(SecretBoxTest, SecretsComeBackAndFitTheField) {
    SecretBox box = Box();
    // The values cover both ends of the allowed length, blanks, UTF-8 and bytes that are not valid
    // text.
    std::vector<std::string> secrets = {"", "p", "pass word with blanks",
                                        std::string(SecretBox::kMaxSecretBytes, 'x'),
                                        "\xC3\xA9t\xC3\xA9:\x01\xff"};
    for (const std::string& secret : secrets) {
        SCOPED_TRACE(secret.size());
        std::string stored = Protect(box, secret);
        EXPECT_TRUE(SecretBox::IsProtected(stored));
        EXPECT_LE(stored.size(), SecretBox::kMaxProtectedSize);
        // An empty string is found in every string, and a single letter may turn up by chance, so
        // short secrets prove nothing here.
        if (secret.size() > 3) {
            EXPECT_EQ(stored.find(secret), std::string::npos);
        }
        std::string back, error;
        EXPECT_TRUE(box.Reveal(stored, back, error)) << error;
        EXPECT_EQ(back, secret);
    }
    // Equal results would show anyone who reads the stored values that two secrets are the same.
    EXPECT_NE(Protect(box, "same"), Protect(box, "same")) << "a fresh nonce every time";
}

TEST_F(SecretBoxTest, KeyFileIsMadeOnceAndPrivate) {
    SecretBox box = Box();
    // Constructing the box must not create the key; only protecting does.
    EXPECT_FALSE(FileExists(box.KeyFile()));
    std::string stored = Protect(box, "secret");
    struct stat file {};
    ASSERT_EQ(stat(box.KeyFile().c_str(), &file), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(file.st_size, 32);
    struct stat folder {};
    ASSERT_EQ(stat(ExtractFilePath(box.KeyFile()).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // A second Protect must use the existing key, since a new one would make all earlier values
    // unreadable.
    std::string key = ReadFile(box.KeyFile());
    Protect(box, "again");
    EXPECT_EQ(ReadFile(box.KeyFile()), key);
}

TEST_F(SecretBoxTest, ForeignOrDamagedValuesReadAsEmptyWithAReason) {
    SecretBox box = Box();
    std::string stored = Protect(box, "secret");
    ASSERT_TRUE(WriteFile(home_ / "other-machine", "fedcba9876543210\n"));
    // This creates the other key file. Without it the first case would fail for a missing key,
    // which is a case of its own.
    Protect(Box("other/key"), "makes another user's key");

    std::string flipped = stored;
    // Index 10 lies behind the five characters of "PWP1:". Swapping to B only when an A is there
    // guarantees a real change, and the result is still valid Base64, so the damage must be
    // noticed later than in decoding.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        SecretBox box;
        std::string stored;
    };
    std::vector<Case> cases = {
        {"another user's key", Box("other/key"), stored},
        {"another computer", Box("config/pagewren/key", "other-machine"), stored},
        {"no key file", Box("missing/key"), stored},
        {"a changed character", box, flipped},
        {"cut short", box, stored.substr(0, 40)},
        {"not Base64", box, "PWP1:***"},
        {"prefix only", box, "PWP1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content shows that a failed Reveal clears its output and does not just leave it
        // alone.
        std::string out = "stale", error;
        EXPECT_FALSE(c.box.Reveal(c.stored, out, error));
        EXPECT_EQ(out, "");
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("secret"), std::string::npos);
    }
    EXPECT_FALSE(FileExists(home_ / "missing/key")) << "reading makes no key";
}

TEST_F(SecretBoxTest, ClearTextAndOverlongSecrets) {
    SecretBox box = Box();
    std::string out, error;
    // A value without the prefix is taken as clear text and handed back unchanged, with success.
    EXPECT_TRUE(box.Reveal("plain old password", out, error));
    EXPECT_EQ(out, "plain old password");

    // One byte over the limit is refused, not cut. The output still holds the text from above, so
    // the empty result proves that it was cleared.
    EXPECT_FALSE(box.Protect(std::string(SecretBox::kMaxSecretBytes + 1, 'x'), out, error));
    EXPECT_EQ(out, "");
    EXPECT_NE(error.find("62"), std::string::npos) << error;

    // Nine bytes cannot be the 32-byte key. Protect must report this and not write a new key,
    // because values protected with the old one would be lost for good.
    ASSERT_TRUE(WriteFile(box.KeyFile(), "too short"));
    EXPECT_FALSE(box.Protect("secret", out, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(box.KeyFile()), "too short") << "an unknown key file is never replaced";
}

TEST_F(SecretBoxTest, DefaultKeyFileFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv. After this, saved only tells
    // whether the variable was set.
    std::string restore = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    EXPECT_EQ(SecretBox::DefaultKeyFile(), "/x/config/pagewren/key");
    // An empty variable counts as unset, so the path falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "", 1);
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(SecretBox::DefaultKeyFile(), home + "/.config/pagewren/key");
    }
    if (saved) {
        setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    } else {
        // Setting an empty string instead would leave the variable defined for later tests in this
        // process.
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace pw::test
