// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace pw::bench {

// A minimal keep-alive HTTP server on 127.0.0.1 that answers each request
// with one write. The test server sends head and body in two writes, which
// Nagle's algorithm and delayed acknowledgements stretch to tens of
// milliseconds on loopback; that delay would hide what is measured here.
class QuickServer {
  public:
    // The socket is bound and listening before the accept thread starts, so a client may connect
    // as soon as the constructor returns: the kernel queues it until Accept takes it.
    QuickServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Zeroed, so the port stays 0 and the system picks a free one; getsockname below reads
        // back which, for Url.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0) {
            throw std::runtime_error("cannot listen");
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        std::thread([this] { Accept(); }).detach();
    }
    // Builds head and body into one string up front, so that Talk can send it with a single call.
    // Content-Length is what tells a client on a kept connection where the body ends. Serving a
    // path again replaces its answer.
    void Serve(const std::string& path, const std::string& body, const std::string& type) {
        std::lock_guard lock(mutex_);
        answers_[path] = "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    void Accept() {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            std::thread([this, client] { Talk(client); }).detach();
        }
    }
    void Talk(int client) {
        std::string pending;
        char piece[4096];
        for (;;) {
            // A request may arrive in several pieces, or several requests in one piece. Only a
            // complete head is answered, and what follows it stays in pending for the next turn.
            const size_t end = pending.find("\r\n\r\n");
            if (end == std::string::npos) {
                const ssize_t n = ::recv(client, piece, sizeof piece, 0);
                if (n <= 0) break;
                pending.append(piece, static_cast<size_t>(n));
                continue;
            }
            // The path lies between the first two spaces: in "GET /feed.xml HTTP/1.1" start is 4
            // and the path is "/feed.xml".
            const size_t start = pending.find(' ') + 1;
            const std::string path = pending.substr(start, pending.find(' ', start) - start);
            pending.erase(0, end + 4);
            std::string answer;
            {
                // The answer is copied under the lock and sent after it is released, so a slow
                // client holds up neither Serve nor other connections.
                std::lock_guard lock(mutex_);
                auto it = answers_.find(path);
                answer = it != answers_.end()
                             ? it->second
                             : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            }
            // With MSG_NOSIGNAL a client that has gone gives an error here instead of a SIGPIPE,
            // which would end the whole process.
            if (::send(client, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
        }
        ::close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
};

}  // namespace pw::bench
