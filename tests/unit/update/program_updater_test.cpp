// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/program_updater.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/app/global_startup.h"
#include "core/app/main_thread.h"
#include "core/update/installer_signature.h"
#include "update_check_fixture.h"

namespace pw {
namespace {

using test::ReadFile;
using test::WriteFile;

// An Ed25519 key pair made for the test.
class Publisher {
  public:
    // Each object generates its own pair, so two publishers have different keys. The tests use a
    // second one as the stranger whose signature must not be accepted.
    Publisher() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}

    // Writes the 32 raw bytes as 64 lower-case digits, high half first, so the byte 0x0a becomes
    // "0a".
    std::string PublicKeyHex() const {
        unsigned char raw[32];
        size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(key_.get(), raw, &size);
        static const char kHex[] = "0123456789abcdef";
        std::string hex;
        for (size_t i = 0; i < size; ++i) {
            hex += kHex[raw[i] >> 4];
            hex += kHex[raw[i] & 15];
        }
        return hex;
    }

    // The content followed by its signature and the marker.
    std::string Signed(const std::string& content) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
        unsigned char signature[64];
        // Goes in as the room in the buffer and comes back as the length of the signature, which
        // is 64 for Ed25519.
        size_t size = sizeof signature;
        // The digest argument must be null because Ed25519 does its own hashing. For the same
        // reason the content is signed in one call and not fed in pieces.
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(ctx.get(), signature, &size,
                       reinterpret_cast<const unsigned char*>(content.data()), content.size());
        // The trailer is 64 bytes of signature and 6 of marker, 70 in all. Tests that damage a
        // signed file count their offsets back from its end.
        return content + std::string(reinterpret_cast<char*>(signature), size) + "PWSIG1";
    }

  private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

TEST(ProgramUpdateScript, CallsGetPwUpdateWithEscapedLiterals) {
    struct Case {
        std::string address, version, script;
    };
    // Quotes and backslashes in either argument need a backslash in front, or a quote in the
    // address would end the literal early. Thus a"b\c is written as a\"b\\c.
    const std::vector<Case> cases = {
        {"http://h/PWU.run", "2.0.0.7",
         "download() {\r\n get_pw_update(\"http://h/PWU.run\", \"2.0.0.7\");\r\n}"},
        {"http://h/a\"b\\c", "2\"7",
         "download() {\r\n get_pw_update(\"http://h/a\\\"b\\\\c\", \"2\\\"7\");\r\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(ProgramUpdateScript(c.address, c.version), c.script);
    }
}

TEST(InstallerSignature, ThePublishersToolsSignWhatTheClientVerifies) {
    test::TempHome home;
    const SigningKey key = GenerateSigningKey();
    EXPECT_EQ(key.publicKeyHex.size(), 64u);
    EXPECT_EQ(PublicKeyOf(key.privatePem), key.publicKeyHex);
    const SigningKey other = GenerateSigningKey();
    EXPECT_NE(other.publicKeyHex, key.publicKeyHex);

    const std::string content = "#!/bin/sh\necho installing\n";
    // The trailer comes back by itself, without the content. The caller has to append it to the
    // same bytes that were signed.
    const std::string trailer = InstallerTrailer(content, key.privatePem);
    EXPECT_EQ(trailer.size(), kInstallerTrailerSize);
    const std::string path = home / "PWU.run";
    ASSERT_TRUE(test::WriteFile(path, content + trailer));
    std::string why;
    EXPECT_TRUE(VerifyInstaller(path, key.publicKeyHex, why)) << why;
    EXPECT_FALSE(VerifyInstaller(path, other.publicKeyHex, why));

    // Not a private key: refused, nothing signed.
    for (const std::string& bad : {std::string(), std::string("garbage"), key.publicKeyHex}) {
        // The two functions report a bad key differently: PublicKeyOf returns an empty text and
        // InstallerTrailer throws. The last value tried is a valid public key, which must not pass
        // for a private one.
        EXPECT_EQ(PublicKeyOf(bad), "");
        EXPECT_THROW(InstallerTrailer(content, bad), std::runtime_error);
    }
}

TEST(InstallerSignature, OnlyAnIntactFileSignedByThePublisherVerifies) {
    test::TempHome home;
    Publisher publisher;
    Publisher stranger;
    const std::string key = publisher.PublicKeyHex();
    const std::string good = publisher.Signed("#!/bin/sh\necho installing\n");
    std::string badBody = good;
    badBody[3] ^= 1;
    std::string badSignature = good;
    // The last six bytes are the marker, so the tenth from the end lies inside the signature. The
    // marker stays intact, and the refusal has to come from the signature check.
    badSignature[badSignature.size() - 10] ^= 1;
    std::string uppercaseKey = key;
    for (char& ch : uppercaseKey) ch = static_cast<char>(std::toupper(ch));

    struct Case {
        std::string name;
        std::string content;  // no file at all when "-"
        std::string key;
        bool ok;
    };
    // An empty body is valid as long as its signature is. The "no marker" case keeps the length
    // and the signature and changes only the final byte, while the short file is 69 bytes, one
    // less than the trailer, and still ends in the marker.
    const std::vector<Case> cases = {
        {"signed", good, key, true},
        {"the key in upper case", good, uppercaseKey, true},
        {"only the trailer, over nothing", publisher.Signed(""), key, true},
        {"a changed body", badBody, key, false},
        {"a changed signature", badSignature, key, false},
        {"another publisher", stranger.Signed("#!/bin/sh\n"), key, false},
        {"no marker", good.substr(0, good.size() - 6) + "PWSIG2", key, false},
        {"shorter than the trailer", good.substr(good.size() - 69), key, false},
        {"no key built in", good, "", false},
        {"a key of 63 digits", good, key.substr(1), false},
        {"a key that is not hex", good, std::string(64, 'g'), false},
        {"no file", "-", key, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home / "PWU.run";
        // The path is the same for all cases, so the file of the case before must go, or the "no
        // file" case would find one.
        std::remove(path.c_str());
        if (c.content != "-") {
            ASSERT_TRUE(WriteFile(path, c.content));
        }
        std::string why;
        EXPECT_EQ(VerifyInstaller(path, c.key, why), c.ok);
        // The reason must be filled in exactly when the file is refused. It is declared inside the
        // loop, so no text is carried over from an earlier case.
        EXPECT_EQ(why.empty(), c.ok) << why;
    }
}

// The update processor on a temporary home, fetching from the test server,
// with a launcher and an exit that only record.
class ProgramUpdaterTest : public test::UpdateCheckTest {
  protected:
    ProgramUpdaterTest() {
        // The startup object is shared by the whole process, so the folder is saved here and put
        // back in the destructor. It must point to the temporary home before the updater is built,
        // because ScriptPlaces is filled from it.
        savedHome_ = TheStartup().AppFolder;
        TheStartup().AppFolder = home.Path();
        updater = std::make_unique<ProgramUpdater>(
            mainThread, *dm, ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath});
        // Replaces the publisher key with the test's own, so that files from publisher.Signed()
        // verify.
        updater->PublisherKey = publisher.PublicKeyHex();
        updater->ShowUpdateStatus = [this](const std::string& t) { panel.push_back(t); };
        updater->OnStatus = [this](TProcessor&, int thread, const std::string& message, DayNumber,
                                   int viewed) {
            EXPECT_EQ(thread, kUpdaterTag);
            EXPECT_EQ(viewed, 1);
            // An empty message marks the end of a run, whether it succeeded or not.
            // WaitForCompletion relies on this count.
            if (message.empty()) ++completions;
        };
        // Records the path even when the launch is made to fail, so a test can tell a failed start
        // from one not attempted.
        updater->Launch = [this](const std::string& path) {
            launched.push_back(path);
            return launchWorks;
        };
        updater->StopDownloadsAndWait = [this] { ++stops; };
        updater->RequestExit = [this] { ++exits; };
        updater->OnUpdaterCreated = [this](TProcessor& p) { created.push_back(&p); };
    }
    ~ProgramUpdaterTest() override {
        // The updater goes first, while the folder still points to the temporary home. Its
        // callbacks write to members declared after it, which would otherwise be destroyed before
        // it.
        updater.reset();
        TheStartup().AppFolder = savedHome_;
    }

    // Serves until the update processor has completed once more.
    void WaitForCompletion(int before) {
        // The caller must read the count before it starts the download, or a quick completion
        // could be missed. A timeout after 60 seconds ends just this helper, and the test goes on
        // with its own checks.
        ASSERT_TRUE(
            mainThread.PumpUntil([&] { return completions > before; }, std::chrono::seconds(60)));
    }
    std::string Installer(const std::string& version) const {
        return home.Path() + "Updates/PWU-" + version + ".run";
    }

    // Declared before the updater, which is built on it, so that it also outlives it.
    QueueMainThread mainThread;
    Publisher publisher;
    std::unique_ptr<ProgramUpdater> updater;
    std::vector<std::string> panel;
    std::vector<std::string> launched;
    bool launchWorks = true;
    // Grows through the whole test and is not reset between cases, so waits compare it with an
    // earlier value.
    int completions = 0;
    int stops = 0;
    int exits = 0;
    std::vector<TProcessor*> created;

  private:
    std::string savedHome_;
};

TEST_F(ProgramUpdaterTest, StartsOnlyAVerifiedInstallerAndThenEndsTheProgram) {
    const std::string good = publisher.Signed("#!/bin/sh\necho new version\n");
    std::string tampered = good;
    // Changes the "h" of "echo" after signing. The trailer still has the right form, but it no
    // longer matches the body.
    tampered[12] = 'X';
    server.http.Serve("/files/good.run", good, "application/octet-stream");
    server.http.Serve("/files/tampered.run", tampered, "application/octet-stream");

    struct Case {
        std::string name;
        std::string path, version;
        bool launchWorks;
        bool launched, exited, fileKept;
        size_t errors;
    };
    const std::vector<Case> cases = {
        {"signed", "/files/good.run", "2.0.0.7", true, true, true, true, 0},
        {"already downloaded: not fetched again", "/files/missing.run", "2.0.0.7", true, true, true,
         true, 0},
        {"tampered: deleted and logged", "/files/tampered.run", "2.0.0.8", true, false, false,
         false, 1},
        {"not downloadable", "/files/missing.run", "2.0.0.9", true, false, false, false, 0},
        {"signed but cannot be started", "/files/good.run", "2.0.1.0", false, true, false, true, 1},
    };
    TProcessor* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the errors of one out of the count of the next.
        test::LogRecorder caseLog;
        launched.clear();
        panel.clear();
        stops = exits = 0;
        launchWorks = c.launchWorks;
        const int before = completions;

        updater->DownloadProgramUpdate(server.http.Url(c.path), c.version);
        if (!first) first = updater->Updater();
        EXPECT_EQ(updater->Updater(), first);  // made once, then reused
        WaitForCompletion(before);

        const std::string file = Installer(c.version);
        EXPECT_EQ(launched,
                  c.launched ? std::vector<std::string>{file} : std::vector<std::string>{});
        EXPECT_EQ(exits, c.exited ? 1 : 0);
        // Downloads are stopped only on the way to the exit. If the installer is refused or cannot
        // be started, the program keeps running and its downloads go on.
        EXPECT_EQ(stops, c.exited ? 1 : 0);
        EXPECT_EQ(!ReadFile(file).empty(), c.fileKept);
        EXPECT_EQ(caseLog.Errors().size(), c.errors);
        // The status text is shown and then cleared in every case, also when nothing is fetched or
        // the run fails.
        EXPECT_EQ(panel, (std::vector<std::string>{"Downloading Update...", ""}));
    }
    // The stored file is byte for byte what was served, with its trailer, and the second run for
    // this version did not change it.
    EXPECT_EQ(ReadFile(Installer("2.0.0.7")), good);
    EXPECT_EQ(first->Tag, kUpdaterTag);
    // The creation callback ran once for all five downloads, which confirms that the processor is
    // reused.
    EXPECT_EQ(created, std::vector<TProcessor*>{first});
}

TEST_F(ProgramUpdaterTest, AnAcceptedOfferFetchesChecksAndStartsTheInstaller) {
    server.http.Serve("/download/PWU-2.0.0.7.run", publisher.Signed("#!/bin/sh\n"));
    // The server's answer carries both the new version and the address to fetch it from. The
    // updater gets them through the check, not from the test.
    server.Answer("<VERSION>2.0.0.7</VERSION><VERSIONLOCATION>" +
                  server.http.Url("/download/PWU-2.0.0.7.run") + "</VERSIONLOCATION>");
    answers.byCaption["New Version"] = Answer::Yes;

    ASSERT_EQ(NewCheck(updater.get())->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
    // The fixture is new and its count starts at 0, so this also works if the run has already
    // completed by the time the click returns.
    WaitForCompletion(0);
    EXPECT_EQ(server.http.Hits("/download/PWU-2.0.0.7.run"), 1);
    EXPECT_EQ(launched, std::vector<std::string>{Installer("2.0.0.7")});
    EXPECT_EQ(exits, 1);
}

TEST(LaunchInstaller, FailsForAMissingFile) {
    EXPECT_FALSE(LaunchInstaller("/nonexistent/PWU-2.0.0.7.run"));
}

}  // namespace
}  // namespace pw
