// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// pagewren-server started on 127.0.0.1 for one test, with its own data
// folder, and the client (a pagewren-cli built to trust the test publisher
// key) on its own home, pointed at it.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_home.h"

namespace pw::test {

// A raw connection for what no HTTP client sends.
class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval bound{60, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    }
    ~RawConnection() { ::close(fd_); }
    bool Send(const std::string& bytes) {
        return connected_ && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                 static_cast<ssize_t>(bytes.size());
    }
    // True when the server closed the connection (within the 60 s bound);
    // a close with bytes of ours unread arrives as a reset.
    bool ClosedByServer() {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n == 0) return true;
            if (n < 0) return errno == ECONNRESET;
        }
    }
    // Ends what this side sends; the server still answers.
    void CloseSending() { ::shutdown(fd_, SHUT_WR); }
    // One answer: its head (status line and headers) and its body, read by
    // Content-Length; nothing when the connection ends first. What follows
    // it stays for the next call.
    struct Answer {
        std::string head;
        std::string body;
    };
    std::optional<Answer> ReadAnswer() {
        for (;;) {
            const size_t headEnd = pending_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                Answer answer{pending_.substr(0, headEnd), {}};
                const size_t at = answer.head.find("Content-Length: ");
                const size_t length =
                    at == std::string::npos ? 0 : std::stoul(answer.head.substr(at + 16));
                if (pending_.size() >= headEnd + 4 + length) {
                    answer.body = pending_.substr(headEnd + 4, length);
                    pending_.erase(0, headEnd + 4 + length);
                    return answer;
                }
            }
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return std::nullopt;
            pending_.append(buffer, static_cast<size_t>(n));
        }
    }
    // Everything the server sends until it closes (or the bound passes).
    std::string ReadAll() {
        std::string got = std::move(pending_);
        pending_.clear();
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;)
            got.append(buffer, static_cast<size_t>(n));
        return got;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
    std::string pending_;
};

class ServerFixture : public ::testing::Test {
  protected:
    TempHome data;
    TempHome home;
    std::unique_ptr<ChildProcess> server;
    int port = 0;

    void SetUp() override {
        Start();
        Client({"settings", "FeatureServer", Base()});
        Client({"settings", "IgnoreOnlineTest", "1"});
    }
    // The server on the same data folder (again, after it ended), on a new port.
    void Start() {
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{PAGEWREN_SERVER, "serve", "--port", "0", "--data", data.Path(),
                                     "--read-timeout", "1", "--threads", "4"});
        const std::string listening = "Listening on http://127.0.0.1:";
        ASSERT_TRUE(server->WaitForStderr(listening)) << server->Stderr();
        const std::string err = server->Stderr();
        port = std::stoi(err.substr(err.find(listening) + listening.size()));
    }
    void TearDown() override {
        // A clean stop on SIGTERM, and no leaks on the way out.
        server->Signal(SIGTERM);
        EXPECT_EQ(server->Wait(), 0) << server->Stderr();
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

    ProcessResult Admin(std::vector<std::string> args) {
        args.insert(args.begin(), {PAGEWREN_SERVER, "--data", data.Path()});
        return RunProcess(args);
    }
    // An administration command that must succeed; its standard output.
    std::string Ok(const std::vector<std::string>& args) {
        ProcessResult r = Admin(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    ProcessResult Client(std::vector<std::string> args) {
        args.insert(args.begin(), {PAGEWREN_TESTKEY_CLI, "--home", home.Path()});
        return RunProcess(args);
    }
    // A check as on a new day: the client's "already checked today" question
    // stays out of the way.
    ProcessResult Check(std::vector<std::string> args = {}) {
        Client({"settings", "LastUpdate", "0"});
        args.insert(args.begin(), "check-updates");
        return Client(args);
    }
    std::string Setting(const std::string& key) {
        std::string out = Client({"settings", key}).out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

}  // namespace pw::test
