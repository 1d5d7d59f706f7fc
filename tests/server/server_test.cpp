// SPDX-License-Identifier: GPL-3.0-or-later
// The real client against the real server: check-ins, releases, notices,
// system messages, lock-down, a new address, and bad input on the wire.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/update/installer_signature.h"
#include "core/update/machine_record.h"
#include "server/server_fixture.h"
#include "support/local_http_server.h"

namespace pw {
namespace {

using test::ProcessResult;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Tests here drive three programs at once: the running server, the client through Client() and
// Check(), and the administration commands through Admin() and Ok(), which work on the data folder
// the server is using. What a command publishes or announces must therefore show up in the
// client's next check without a restart.
class UpdateServerTest : public test::ServerFixture {
  protected:
    // Kept apart from `data` and `home`, so that keys, installers and the mark they leave are
    // never mistaken for something the server stored or the client fetched.
    test::TempHome work;

    // An installer that leaves a mark when it runs, signed with `key`.
    std::string SignedInstaller(const std::string& name,
                                const std::string& key = PAGEWREN_TEST_KEY) {
        std::string path = work / name;
        // The mark's full path is written into the script, so it lands in `work` whatever folder
        // the script is started from. The tests look for `ran` to tell whether an installer was
        // executed.
        EXPECT_TRUE(test::WriteFile(path, "#!/bin/sh\ntouch '" + work / "ran" + "'\n"));
        // Signing works on the file at `path` itself, which is why the same path is returned for
        // publishing. The checks are EXPECT because the fatal ASSERT macros only compile in
        // functions that return void.
        ProcessResult r = Admin({"sign", path, "--key", key});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return path;
    }
};

TEST_F(UpdateServerTest, CheckInsAreRecordedOnePerInstallation) {
    EXPECT_TRUE(Has(Ok({"stats"}), "Installations: 0\n"));
    test::LocalHttpServer feeds;
    feeds.Serve("/a.xml", "<rss/>", "text/xml");
    // This one feed is the bookmark that the statistics are expected to count below.
    ASSERT_EQ(Client({"add-rss", "Feed a", feeds.Url("/a.xml")}).exitCode, 0);

    // The second round tells the counters apart: check-ins go from 1 to 2, while installations and
    // the version's count stay at 1. It can run on the same day because Check() first sets
    // LastUpdate back to 0.
    for (int i = 1; i <= 2; ++i) {
        ProcessResult r = Check();
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Nothing published: no offer, no notice.
        EXPECT_FALSE(Has(r.err, "New Version")) << r.err;
        EXPECT_FALSE(Has(r.err, "Notice")) << r.err;
        const std::string stats = Ok({"stats"});
        // The newline belongs to the searched text: without it, a count of 10 or more would also
        // match "Installations: 1".
        EXPECT_TRUE(Has(stats, "Installations: 1\n")) << stats;
        EXPECT_TRUE(Has(stats, "Check-ins: " + std::to_string(i) + "\n")) << stats;
        EXPECT_TRUE(Has(stats, "Version 2.0.0.6: 1\n")) << stats;
        EXPECT_TRUE(Has(stats, "Bookmarks: 1\n")) << stats;
    }
    // Check() wrote 0 just before checking, so another value can only have been stored by the
    // check itself.
    EXPECT_NE(Setting("LastUpdate"), "0");
    EXPECT_TRUE(server->WaitForStderr("new installation, version 2.0.0.6")) << server->Stderr();
}

TEST_F(UpdateServerTest, APublishedVersionIsFetchedAndVerifiedButNotStarted) {
    const std::string installer = SignedInstaller("setup.run");
    EXPECT_TRUE(Has(Ok({"publish", "2.0.0.7", installer}), "Published 2.0.0.7"));

    // Declined: nothing fetched.
    ProcessResult r = Check({"--no"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "There is a new version of Pagewren")) << r.err;
    // The second check below must start from an empty place, or the file found there could be left
    // from the declined one.
    EXPECT_FALSE(FileExists(home / "Updates/PWU-2.0.0.7.run"));

    r = Check({"--yes", "--download-only"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string fetched = home / "Updates/PWU-2.0.0.7.run";
    EXPECT_TRUE(Has(r.out, "The program update is ready: " + fetched)) << r.out;
    // Compared with the installer as it is after signing, byte for byte.
    EXPECT_EQ(test::ReadFile(fetched), test::ReadFile(installer));
    EXPECT_FALSE(FileExists(work / "ran"));
}

TEST_F(UpdateServerTest, AnInstallerThatFailsItsSignatureIsDeleted) {
    // Signed by another key, or changed after signing.
    const std::string otherKey = work / "other.pem";
    // keygen refuses a path that exists, so the key gets a name nothing else in `work` uses.
    ASSERT_EQ(Admin({"keygen", otherKey}).exitCode, 0);
    // Properly signed, but with a key the client was not built to trust.
    const std::string foreign = SignedInstaller("foreign.run", otherKey);
    const std::string tampered = SignedInstaller("tampered.run");
    std::string bytes = test::ReadFile(tampered);
    // In the script as written, index 3 is the "b" of "#!/bin/sh"; flipping its lowest bit makes
    // it "c". The length stays the same, so only the content can give the change away.
    bytes[3] ^= 1;
    ASSERT_TRUE(test::WriteFile(tampered, bytes));

    struct Case {
        std::string version, installer, why;
    };
    const std::vector<Case> cases = {
        {"2.0.0.7", foreign, "the signature does not match the publisher's"},
        {"2.0.0.8", tampered, "the signature does not match the publisher's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installer);
        // Publishing succeeds for both files, so the refusal tested here is the client's own. The
        // versions rise from case to case, so the second file is offered as the newer one.
        Ok({"publish", c.version, c.installer});
        ProcessResult r = Check({"--yes", "--download-only"});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(Has(r.err, "the program update was not installed")) << r.err;
        EXPECT_FALSE(FileExists(home / ("Updates/PWU-" + c.version + ".run")));
        EXPECT_TRUE(Has(test::ReadFile(home / "Pagewren.ERR"), c.why));
    }
    EXPECT_FALSE(FileExists(work / "ran"));
    // An unsigned file is not published at all.
    ASSERT_TRUE(test::WriteFile(work / "plain.run", "#!/bin/sh\n"));
    ProcessResult r = Admin({"publish", "2.0.0.9", work / "plain.run"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, "is not signed")) << r.err;
}

TEST_F(UpdateServerTest, NoticesAndSystemMessagesArriveOnceEach) {
    // The angle brackets, ampersand and quotes must reach the user as typed, neither taken for
    // markup nor left in escaped form.
    Ok({"notice", "Maintenance on <Sunday> & 'Monday'"});
    EXPECT_EQ(Ok({"message", "First"}), "System message 1 added\n");
    EXPECT_EQ(Ok({"message", "Second, with a comma"}), "System message 2 added\n");

    ProcessResult r = Check();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "Notice: Maintenance on <Sunday> & 'Monday'\n")) << r.err;
    // Messages waiting together are shown as one block, oldest first, with an empty line between
    // them. The comma in the second must not split it.
    EXPECT_TRUE(Has(r.err, "System Message: First\n\nSecond, with a comma\n")) << r.err;
    // The client keeps the number of the last message it has seen; after messages 1 and 2 that is
    // 2, and only message 3 is shown later.
    EXPECT_EQ(Setting("LastSystemMessage"), "2");

    r = Check();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Has(r.err, "Notice:")) << r.err;
    EXPECT_FALSE(Has(r.err, "System Message:")) << r.err;

    // New ones arrive, the old ones do not come again.
    Ok({"notice", "New notice"});
    Ok({"message", "Third"});
    r = Check();
    EXPECT_TRUE(Has(r.err, "Notice: New notice\n")) << r.err;
    EXPECT_TRUE(Has(r.err, "System Message: Third\n")) << r.err;
    EXPECT_FALSE(Has(r.err, "First")) << r.err;
    EXPECT_EQ(Setting("LastSystemMessage"), "3");
}

TEST_F(UpdateServerTest, LockDownLocksTheRunAndANewAddressIsAdopted) {
    Ok({"publish", "2.0.0.7", SignedInstaller("setup.run"), "--lockdown", "2.0.0.7"});
    Ok({"address", "http://updates.example.org"});
    // Check() would do this reset, but it runs check-updates; here the check has to happen inside
    // `run`, so LastUpdate is cleared by hand.
    Client({"settings", "LastUpdate", "0"});
    ProcessResult r = Client({"run", "--check-updates"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(Has(r.err, "locked out")) << r.err;
    // The new address is stored even though the same check locks the run. From here on the client
    // no longer points at this test's server, so further checks would not reach it.
    EXPECT_EQ(Setting("FeatureServer"), "http://updates.example.org");
    EXPECT_FALSE(Has(r.err, "Downloading Update...")) << r.err;
}

TEST_F(UpdateServerTest, AdministrationRefusesBadArguments) {
    ASSERT_TRUE(test::WriteFile(work / "exists.pem", "x"));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string inErr;
    };
    // Exit code 2 means the command line itself is wrong, 1 that a well-formed command could not
    // do its work. The file "exists.pem" is unsigned, yet the bad version and the bad --lockdown
    // value still give 2: arguments are judged before the file's signature.
    const std::vector<Case> cases = {
        {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
        {{"publish", "2.0.7", work / "exists.pem"}, 2, "VERSION takes four numbers"},
        {{"publish", "2.0.0.7", work / "exists.pem", "--lockdown", "x"}, 2, "--lockdown takes"},
        {{"publish", "2.0.0.7", work / "missing.run"}, 1, "cannot read"},
        {{"notice"}, 2, "usage: pagewren-server notice TEXT"},
        {{"stats", "--port", "1"}, 2, "unknown option --port"},
        {{"serve", "--port", "70000"}, 2, "--port takes a number from 0 to 65535"},
        {{"keygen", work / "exists.pem"}, 1, "must not exist yet"},
        {{"sign", work / "exists.pem", "--key", work / "exists.pem"},
         1,
         "holds no Ed25519 private key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ProcessResult r = Admin(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_TRUE(Has(r.err, c.inErr)) << r.err;
    }
    EXPECT_EQ(test::ReadFile(work / "exists.pem"), "x");  // neither replaced nor signed
    // --version is honoured alone and after a command, which then does not run: the output is the
    // version line and nothing else.
    const std::vector<std::vector<std::string>> versionForms = {{"--version"},
                                                                {"stats", "--version"}};
    for (const auto& args : versionForms) {
        ProcessResult r = Admin(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "pagewren-server 2.0.0.6\n");
    }
}

TEST_F(UpdateServerTest, BadInputIsRefusedAndLoggedWhileTheServerGoesOn) {
    httplib::Client http("127.0.0.1", port);
    auto get = [&](const std::string& path) {
        auto res = http.Get(path.c_str());
        // No answer at all becomes -1, which no HTTP status equals, so a dropped connection fails
        // the comparison instead of crashing the test.
        return res ? std::make_pair(res->status, res->body) : std::make_pair(-1, std::string());
    };
    auto post = [&](const std::string& body) {
        auto res = http.Post("/pw/RecordKeeper.php", body, "application/x-www-form-urlencoded");
        return res ? res->status : -1;
    };
    const std::string request =
        "Login_Id=%s&Version=2.0.0.6&Request=2003-01-01|0|0|NA|0|0&Subscription=";
    auto form = [&](const std::string& id) {
        std::string body = request;
        // Replaces the two characters "%s" in a fresh copy, so `request` can be filled in again
        // for each id.
        return body.replace(body.find("%s"), 2, id);
    };

    struct LoginCase {
        std::string path;
        std::string logged;
    };
    // The three-field record is enciphered correctly and fails only on its content; the one
    // accepted further down has eight fields.
    const std::vector<LoginCase> refusedLogins = {
        {"/pw/login.php?PWMachine=garbage", "unreadable machine record"},
        {"/pw/login.php?PWMachine=!AAAA", "unreadable machine record"},
        {"/pw/login.php?PWMachine=" + EncipherMachineRecord("only|three|fields"),
         "unreadable machine record"},
        {"/pw/login.php?LoginType=1&PWLoginId=0123", "is unknown, stale or replayed"},
    };
    for (const LoginCase& c : refusedLogins) {
        SCOPED_TRACE(c.path);
        auto [status, body] = get(c.path);
        // A refused login is still a 200; only the body tells it from an accepted one.
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(Has(body, "ERROR")) << body;
        EXPECT_TRUE(server->WaitForStderr(c.logged)) << server->Stderr();
    }

    // A post needs a login confirmed in step 2, and serves once.
    const std::string machine = EncipherMachineRecord("0|0||||77|5|2.0.0.6");
    auto [status, id] = get("/pw/login.php?PWMachine=" + machine);
    ASSERT_EQ(status, 200);
    ASSERT_FALSE(Has(id, "ERROR")) << id;
    EXPECT_EQ(post(form(id)), 403);  // not confirmed yet
    // A fresh id, so that what follows does not depend on what the early post did to the first.
    std::tie(status, id) = get("/pw/login.php?PWMachine=" + machine);
    EXPECT_EQ(get("/pw/login.php?LoginType=1&PWLoginId=" + id).second, "OK");
    // Confirming twice is refused, but does not spoil the first confirmation: the post that
    // follows is still accepted.
    EXPECT_TRUE(Has(get("/pw/login.php?LoginType=1&PWLoginId=" + id).second, "ERROR"));
    EXPECT_EQ(post(form(id)), 200);
    EXPECT_EQ(post(form(id)), 403);  // replayed
    EXPECT_EQ(post(form("unknown")), 403);
    EXPECT_EQ(post("garbage"), 403);
    // 102,400 bytes are turned away for their size with 413, before the missing login could give
    // the 403 that the short garbage got.
    EXPECT_EQ(post(std::string(100 * 1024, 'x')), 413);

    // Installers are served only by their published names.
    for (const std::string path :
         {"/pw/download/PWU-2.0.0.7.run", "/pw/download/..%2Fpagewren-server.db",
          "/pw/download/.hidden"}) {
        SCOPED_TRACE(path);
        // The first name is well formed, but nothing was published in this test. The second holds
        // an encoded slash and would lead out of the download folder to the server's database.
        EXPECT_EQ(get(path).first, 404);
    }

    // A client that stops in the middle of its request is cut off.
    test::RawConnection slow(port);
    // The blank line that ends the headers is missing, so the request stays incomplete until the
    // fixture's one-second read timeout runs out.
    ASSERT_TRUE(slow.Send("GET /pw/login.php?PWMachine=x HTTP/1.1\r\nHost: a\r\n"));
    EXPECT_TRUE(slow.ClosedByServer());

    // Through all of it the server kept serving.
    ProcessResult r = Check();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* logged : {"that is unknown, unconfirmed, stale or used", "413 for POST"}) {
        EXPECT_TRUE(server->WaitForStderr(logged)) << logged << "\n" << server->Stderr();
    }
}

}  // namespace
}  // namespace pw
