// SPDX-License-Identifier: GPL-3.0-or-later
// Kept connections, pipelined requests, check-ins recorded together and the
// server's stop: what many clients on few connections see.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/update/machine_record.h"
#include "server/server_fixture.h"

namespace pw {
namespace {

using ServerConnectionTest = test::ServerFixture;
using test::RawConnection;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Get(const std::string& target, const std::string& version = "HTTP/1.1",
                const std::string& headers = {}) {
    return "GET " + target + " " + version + "\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

std::string FirstStep(int installation) {
    return "/pw/login.php?PWMachine=" +
           EncipherMachineRecord("0|0||||" + std::to_string(installation) + "|5|2.0.0.6");
}

std::string Confirm(const std::string& id) {
    return "/pw/login.php?LoginType=1&PWLoginId=" + id;
}

std::string Post(const std::string& id, const std::string& headers = {}) {
    const std::string form =
        "Login_Id=" + id + "&Version=2.0.0.6&Request=2003-01-01|0|0|NA|10|7&Subscription=";
    return "POST /pw/RecordKeeper.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
           std::to_string(form.size()) + "\r\n" + headers + "\r\n" + form;
}

bool IsLoginId(const std::string& body) {
    return body.size() > 40 && body.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Requests sent in one go, each answered by another part of the server (the
// event loop, the writer of check-ins, a worker), come back in the order
// sent: the post after its confirmation, the worker's 404 after the post.
TEST_F(ServerConnectionTest, PipelinedRequestsAreAnsweredInOrder) {
    RawConnection raw(port);
    ASSERT_TRUE(raw.Send(Get(FirstStep(1))));
    auto first = raw.ReadAnswer();
    ASSERT_TRUE(first);
    const std::string id = first->body;
    ASSERT_TRUE(IsLoginId(id)) << id;

    ASSERT_TRUE(raw.Send(Get(Confirm(id)) + Post(id) + Get("/pw/download/PWU-9.run") +
                         Get("/pw/login.php?PWMachine=garbage") + Get(FirstStep(2)) + Post(id)));
    struct Expected {
        const char* status;
        const char* body;  // a part of it
    };
    const Expected expected[] = {
        {"HTTP/1.1 200", "OK"},        {"HTTP/1.1 200", "<"},  // the answer to the check-in
        {"HTTP/1.1 404", "Not Found"}, {"HTTP/1.1 200", "ERROR: login refused"},
        {"HTTP/1.1 200", ""},       // a new login id
        {"HTTP/1.1 403", "ERROR"},  // the login id serves one post
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        auto answer = raw.ReadAnswer();
        ASSERT_TRUE(answer) << "answer " << i << " missing";
        EXPECT_EQ(answer->head.rfind(expected[i].status, 0), 0u) << i << ": " << answer->head;
        EXPECT_TRUE(Has(answer->body, expected[i].body)) << i << ": " << answer->body;
        EXPECT_TRUE(Has(answer->head, "Connection: keep-alive")) << i << ": " << answer->head;
        if (i == 4) {
            EXPECT_TRUE(IsLoginId(answer->body)) << answer->body;
        }
    }
    EXPECT_TRUE(Has(Ok({"stats"}), "Check-ins: 1\n"));
}

// A connection serves 1,000 requests, sent all at once here, each answered
// in turn; the last says it closes, and it does.
TEST_F(ServerConnectionTest, AKeptConnectionServesAThousandRequestsThenCloses) {
    RawConnection raw(port);
    std::string burst;
    for (int i = 0; i < 1000; ++i) burst += Get(FirstStep(i));
    ASSERT_TRUE(raw.Send(burst));
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        auto answer = raw.ReadAnswer();
        ASSERT_TRUE(answer) << "answer " << i << " missing";
        ASSERT_TRUE(IsLoginId(answer->body)) << i << ": " << answer->body;
        ids.insert(answer->body);
        EXPECT_TRUE(Has(answer->head, i < 999 ? "Connection: keep-alive" : "Connection: close"))
            << i << ": " << answer->head;
    }
    EXPECT_EQ(ids.size(), 1000u);
    EXPECT_TRUE(raw.ClosedByServer());
}

// Whether a connection stays open after its answer, as the client asked.
TEST_F(ServerConnectionTest, ConnectionCloseIsHonoured) {
    struct Case {
        const char* version;
        const char* headers;
        bool kept;
    };
    const Case cases[] = {
        {"HTTP/1.1", "", true},
        {"HTTP/1.1", "Connection: close\r\n", false},
        {"HTTP/1.1", "Connection: Keep-Alive, Close\r\n", false},
        {"HTTP/1.1", "Connection: closed-caption\r\n", true},  // a token, not a part of one
        {"HTTP/1.0", "", false},
        {"HTTP/1.0", "Connection: keep-alive\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.headers);
        RawConnection raw(port);
        ASSERT_TRUE(raw.Send(Get(FirstStep(3), c.version, c.headers)));
        auto answer = raw.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(IsLoginId(answer->body)) << answer->body;
        EXPECT_TRUE(Has(answer->head, c.kept ? "Connection: keep-alive" : "Connection: close"))
            << answer->head;
        if (c.kept) {
            ASSERT_TRUE(raw.Send(Get(FirstStep(4), c.version, c.headers)));
            auto second = raw.ReadAnswer();
            ASSERT_TRUE(second);
            EXPECT_TRUE(IsLoginId(second->body)) << second->body;
        } else {
            EXPECT_TRUE(raw.ClosedByServer());
        }
    }
    // A post that says close is answered, recorded, and the connection ends.
    RawConnection raw(port);
    ASSERT_TRUE(raw.Send(Get(FirstStep(5))));
    const std::string id = raw.ReadAnswer().value_or(RawConnection::Answer{}).body;
    ASSERT_TRUE(raw.Send(Get(Confirm(id)) + Post(id, "Connection: close\r\n")));
    EXPECT_EQ(raw.ReadAnswer().value_or(RawConnection::Answer{}).body, "OK");
    auto answer = raw.ReadAnswer();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(Has(answer->head, "HTTP/1.1 200")) << answer->head;
    EXPECT_TRUE(Has(answer->head, "Connection: close")) << answer->head;
    EXPECT_TRUE(raw.ClosedByServer());
}

// Many clients on kept connections at once: their check-ins are recorded
// together, and none is lost or counted twice.
TEST_F(ServerConnectionTest, ConcurrentCheckInsOnKeptConnectionsAreAllRecorded) {
    constexpr int kClients = 24;
    constexpr int kRounds = 10;
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", port);
            http.set_keep_alive(true);
            for (int round = 0; round < kRounds; ++round) {
                auto id = http.Get(FirstStep(100 + c).c_str());
                if (!id || !IsLoginId(id->body)) continue;
                auto ok = http.Get(Confirm(id->body).c_str());
                if (!ok || ok->body != "OK") continue;
                auto answer =
                    http.Post("/pw/RecordKeeper.php",
                              "Login_Id=" + id->body +
                                  "&Version=2.0.0.6&Request=2003-01-01|0|0|NA|10|7&Subscription=",
                              "application/x-www-form-urlencoded");
                if (answer && answer->status == 200 && Has(answer->body, "<")) ++answered;
            }
        });
    }
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(answered.load(), kClients * kRounds);
    const std::string stats = Ok({"stats"});
    EXPECT_TRUE(Has(stats, "Installations: " + std::to_string(kClients) + "\n")) << stats;
    EXPECT_TRUE(Has(stats, "Check-ins: " + std::to_string(kClients * kRounds) + "\n")) << stats;
}

// A check-in that was answered is on disk: killed the moment the answer
// arrives, the server loses none of them.
TEST_F(ServerConnectionTest, AnAnsweredCheckInSurvivesAKillRightAfterTheAnswer) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        RawConnection raw(port);
        ASSERT_TRUE(raw.Send(Get(FirstStep(7))));
        const std::string id = raw.ReadAnswer().value_or(RawConnection::Answer{}).body;
        ASSERT_TRUE(IsLoginId(id)) << id;
        ASSERT_TRUE(raw.Send(Get(Confirm(id)) + Post(id)));
        ASSERT_EQ(raw.ReadAnswer().value_or(RawConnection::Answer{}).body, "OK");
        auto answer = raw.ReadAnswer();
        server->Signal(SIGKILL);
        ASSERT_TRUE(answer);
        ASSERT_TRUE(Has(answer->head, "HTTP/1.1 200")) << answer->head;
        EXPECT_EQ(server->Wait(), 128 + SIGKILL);
        const std::string stats = Ok({"stats"});
        EXPECT_TRUE(Has(stats, "Check-ins: " + std::to_string(round) + "\n")) << stats;
        Start();
    }
}

// Under an unbroken stream of check-ins the write-ahead log is merged and
// then written again from its start, so it does not grow without end: its
// checkpoint sequence number (bytes 12-15 of its header) goes up while the
// clients keep the writer busy.
TEST_F(ServerConnectionTest, TheLogStartsOverWhileCheckInsKeepComing) {
    const std::string wal = data.Path() + "pagewren-server.db-wal";
    auto sequence = [&wal]() -> int64_t {
        std::ifstream file(wal, std::ios::binary);
        unsigned char header[16] = {};
        if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return -1;
        return (int64_t{header[12]} << 24) | (header[13] << 16) | (header[14] << 8) | header[15];
    };
    constexpr int kClients = 32;
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            RawConnection raw(port);
            while (!stop) {
                if (!raw.Send(Get(FirstStep(300 + c)))) return;
                const std::string id = raw.ReadAnswer().value_or(RawConnection::Answer{}).body;
                if (!IsLoginId(id) || !raw.Send(Get(Confirm(id)) + Post(id))) return;
                if (!raw.ReadAnswer() || !raw.ReadAnswer()) return;
                ++answered;
            }
        });
    }
    // The checkpointer merges once a second; while the log only grew, no
    // start over came within the bound. A loaded machine may see only one.
    int64_t first = -1;
    int64_t last = -1;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        last = sequence();
        if (first < 0) first = last;
        if (first >= 0 && last >= first + 1) break;
    }
    stop = true;
    for (std::thread& t : clients) t.join();
    EXPECT_GE(last, first + 1) << answered.load() << " check-ins answered";
    EXPECT_GT(answered.load(), 0);
}

// A login id carries its installation and version: the server that issued
// it takes them from what it kept, a restarted one deciphers them from the
// id; both record the same.
TEST_F(ServerConnectionTest, ALoginIdConfirmsWithTheServerThatIssuedItAndAfterARestart) {
    auto checkIn = [&](bool restartBetween) {
        RawConnection first(port);
        EXPECT_TRUE(first.Send(Get(FirstStep(restartBetween ? 21 : 20))));
        const std::string id = first.ReadAnswer().value_or(RawConnection::Answer{}).body;
        EXPECT_TRUE(IsLoginId(id)) << id;
        if (restartBetween) {
            server->Signal(SIGTERM);
            EXPECT_EQ(server->Wait(), 0);
            Start();
        }
        RawConnection raw(port);
        const std::string form = "Login_Id=" + id + "&Version=&Request=2003-01-01|0|0|NA|10|7";
        EXPECT_TRUE(raw.Send(Get(Confirm(id)) +
                             "POST /pw/RecordKeeper.php HTTP/1.1\r\nContent-Length: " +
                             std::to_string(form.size()) + "\r\n\r\n" + form));
        EXPECT_EQ(raw.ReadAnswer().value_or(RawConnection::Answer{}).body, "OK");
        auto answer = raw.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(Has(answer->head, "HTTP/1.1 200")) << answer->head << answer->body;
        // A forged id (one digit changed) is refused either way, and so is
        // the posted one confirmed again.
        std::string forged = id;
        forged[forged.size() / 2] = forged[forged.size() / 2] == '0' ? '1' : '0';
        for (const std::string& again : {forged, id}) {
            EXPECT_TRUE(raw.Send(Get(Confirm(again))));
            EXPECT_EQ(raw.ReadAnswer().value_or(RawConnection::Answer{}).body,
                      "ERROR: login refused");
        }
    };
    checkIn(false);
    checkIn(true);
    const std::string stats = Ok({"stats"});
    // The version came from the machine record, through the id.
    EXPECT_TRUE(Has(stats, "Installations: 2\n")) << stats;
    EXPECT_TRUE(Has(stats, "Version 2.0.0.6: 2\n")) << stats;
}

// SIGTERM ends the server within two seconds however many connections wait
// idle, half-way through a request or before their first byte.
TEST_F(ServerConnectionTest, SigtermWithOpenIdleConnectionsEndsWithinTwoSeconds) {
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 100; ++i) {
        open.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(open.back()->Send(Get(FirstStep(i))));
        ASSERT_TRUE(open.back()->ReadAnswer());  // kept, idle now
    }
    for (int i = 0; i < 20; ++i) open.push_back(std::make_unique<RawConnection>(port));
    for (int i = 0; i < 20; ++i) {
        open.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(open.back()->Send("GET /pw/login.php?PWMachine="));
    }
    // The server has taken them all in when it answers one more.
    RawConnection last(port);
    ASSERT_TRUE(last.Send(Get(FirstStep(1))));
    ASSERT_TRUE(last.ReadAnswer());

    const auto start = std::chrono::steady_clock::now();
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(std::chrono::seconds(10)), 0) << server->Stderr();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    for (auto& c : open) EXPECT_TRUE(c->ClosedByServer());
    Start();  // for the fixture's own clean stop
}

}  // namespace
}  // namespace pw
