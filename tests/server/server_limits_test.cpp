// SPDX-License-Identifier: GPL-3.0-or-later
// What one client can do to the server: floods of logins, slow and endless
// requests, and addresses as users type them. Every time, the others are
// still served.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <cstdio>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/update/machine_record.h"
#include "server/server_fixture.h"

namespace pw {
namespace {

using test::ProcessResult;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using ServerLimitsTest = test::ServerFixture;

// The server's resident memory in KiB.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

std::string FirstStep() {
    return "/pw/login.php?PWMachine=" + EncipherMachineRecord("0|0||||77|5|2.0.0.6");
}

TEST_F(ServerLimitsTest, AFloodOfFirstStepsLocksNobodyOut) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    const std::string first = FirstStep();
    // More than any table of pending logins would hold.
    int answered = 0;
    std::string id;
    for (int i = 0; i < 10050; ++i) {
        auto res = http.Get(first.c_str());
        if (res && res->status == 200 && !Has(res->body, "ERROR")) {
            ++answered;
            id = res->body;
        }
    }
    EXPECT_EQ(answered, 10050);

    // A new installation logs in and checks in.
    ProcessResult r = Check();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(Ok({"stats"}), "Check-ins: 1\n"));

    // The flood's last id still confirms, once; a changed one never.
    std::string forged = id;
    forged[forged.size() / 2] = forged[forged.size() / 2] == 'a' ? 'b' : 'a';
    auto confirm = [&](const std::string& loginId) {
        auto res = http.Get(("/pw/login.php?LoginType=1&PWLoginId=" + loginId).c_str());
        return res ? res->body : std::string();
    };
    EXPECT_EQ(confirm(forged), "ERROR: login refused");
    EXPECT_EQ(confirm(id), "OK");
    EXPECT_EQ(confirm(id), "ERROR: login refused");

    // The secret the ids are signed with is the owner's alone.
    struct stat info {};
    ASSERT_EQ(::stat((data.Path() + "/login.secret").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ServerLimitsTest, SlowClientsAreCutOffWhileOthersAreServed) {
    // Each sends a byte of its request every 200 ms: no read ever waits long,
    // but the whole request is never done.
    std::vector<std::unique_ptr<test::RawConnection>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<test::RawConnection>(port));
        ASSERT_TRUE(slow.back()->Send("GET /pw/login.php?PWMachine=")) << i;
    }
    std::atomic<bool> dribbling = true;
    std::thread dribble([&] {
        while (dribbling) {
            for (auto& c : slow) c->Send("x");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    // A normal client is answered at once, several times over.
    httplib::Client http("127.0.0.1", port);
    http.set_connection_timeout(2);
    http.set_read_timeout(2);
    for (int i = 0; i < 5; ++i) {
        auto res = http.Get(FirstStep().c_str());
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->status, 200);
        EXPECT_FALSE(Has(res->body, "ERROR")) << res->body;
    }
    // The slow ones are let go once their time for the whole request is up.
    for (auto& c : slow) EXPECT_TRUE(c->ClosedByServer());
    dribbling = false;
    dribble.join();
    EXPECT_TRUE(server->WaitForStderr("127.0.0.1:")) << server->Stderr();
    EXPECT_TRUE(server->WaitForStderr("request not complete within 1 s")) << server->Stderr();
    ProcessResult r = Check();
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(ServerLimitsTest, EveryBodyStopsAtTheLimit) {
    const long before = ResidentKiB(server->Pid());
    ASSERT_GT(before, 0);
    // Four large chunked posts at once, and one that names no length at all.
    const std::string chunk(64 * 1024, 'x');
    std::vector<std::string> answers(5);
    std::vector<std::thread> senders;
    for (size_t i = 0; i < 4; ++i) {
        senders.emplace_back([&, i] {
            test::RawConnection c(port);
            c.Send(
                "POST /pw/RecordKeeper.php HTTP/1.1\r\nHost: a\r\n"
                "Transfer-Encoding: chunked\r\n\r\n");
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
            // 8 MB, or until the server stops taking it.
            for (int n = 0; n < 128 && c.Send(size + chunk + "\r\n"); ++n) {
            }
            c.Send("0\r\n\r\n");
            answers[i] = c.ReadAll();
        });
    }
    senders.emplace_back([&] {
        test::RawConnection c(port);
        c.Send("POST /pw/RecordKeeper.php HTTP/1.0\r\nHost: a\r\n\r\n");
        for (int n = 0; n < 16 && c.Send(chunk); ++n) {
        }
        c.CloseSending();
        answers[4] = c.ReadAll();
    });
    for (std::thread& t : senders) t.join();
    for (const std::string& answer : answers) {
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 413") << answer;
    }
    // None of it was kept.
    EXPECT_LT(ResidentKiB(server->Pid()) - before, 20 * 1024);

    // Within the limit, all of them are read as the body they are.
    test::RawConnection chunked(port);
    chunked.Send(
        "POST /pw/RecordKeeper.php HTTP/1.1\r\nHost: a\r\nConnection: close\r\n"
        "Transfer-Encoding: chunked\r\n\r\n9\r\nLogin_Id=\r\n1;x=y\r\nx\r\n0\r\n\r\n");
    EXPECT_EQ(chunked.ReadAll().substr(0, 12), "HTTP/1.1 403");
    test::RawConnection unsized(port);
    unsized.Send("POST /pw/RecordKeeper.php HTTP/1.0\r\n\r\nLogin_Id=x");
    unsized.CloseSending();
    EXPECT_EQ(unsized.ReadAll().substr(0, 12), "HTTP/1.1 403");
    EXPECT_TRUE(server->WaitForStderr("413 for POST /pw/RecordKeeper.php")) << server->Stderr();
}

TEST_F(ServerLimitsTest, AddressesAsUsersTypeThem) {
    for (const std::string& address : {"  " + Base() + "/ \t", Base() + "//"}) {
        SCOPED_TRACE(address);
        Client({"settings", "FeatureServer", address});
        ProcessResult r = Check();
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_TRUE(Has(Ok({"stats"}), "Check-ins: 2\n"));
    httplib::Client http("127.0.0.1", port);
    for (const std::string path : {"//pw/login.php", "/pw//login.php", "///pw///login.php"}) {
        SCOPED_TRACE(path);
        auto res = http.Get((path + FirstStep().substr(FirstStep().find('?'))).c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_FALSE(Has(res->body, "ERROR")) << res->body;
    }
}

TEST_F(ServerLimitsTest, RequestsCutOffEarlyAreLoggedWithTheClientAddress) {
    {
        test::RawConnection cut(port);
        cut.Send("GE");
    }
    test::RawConnection silent(port);
    EXPECT_TRUE(silent.ClosedByServer());
    const std::string err = server->Stderr();
    EXPECT_TRUE(server->WaitForStderr("127.0.0.1:")) << err;
    EXPECT_TRUE(server->WaitForStderr("connection closed in the middle of a request (2 bytes)"))
        << server->Stderr();
    EXPECT_TRUE(server->WaitForStderr("request not complete within 1 s (0 bytes)"))
        << server->Stderr();
}

}  // namespace
}  // namespace pw
