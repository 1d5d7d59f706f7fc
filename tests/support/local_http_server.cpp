// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/local_http_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pw::test {

namespace {

// Runs an httplib server on a background thread and answers from a table that tests can change
// while it serves. Start registers catch-all routes that lead to Dispatch, which counts the
// request, finds the handler by method and path, and runs it. One mutex guards the table, the hit
// counts and the release flag. Stalled answers wait on that flag, so the destructor sets it before
// it stops the server and joins the thread. UnusedLocalPort stands apart and asks the system for a
// port number.
constexpr const char* kHost = "127.0.0.1";
constexpr auto kStartBound = std::chrono::seconds(10);

}  // namespace

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {
    Start();
}

LocalHttpServer::LocalHttpServer(const std::string& certFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), tls_(true) {
    // The SSLServer constructor does not throw on a bad certificate or key, it only leaves the
    // server invalid.
    if (!server_->is_valid()) throw std::runtime_error("TLS server: unusable certificate or key");
    Start();
}

void LocalHttpServer::Start() {
    // One catch-all route per method; the test's own table decides.
    const std::string any = ".*";
    server_->Get(
        any, [this](const httplib::Request& q, httplib::Response& r) { Dispatch("GET", q, r); });
    server_->Post(
        any, [this](const httplib::Request& q, httplib::Response& r) { Dispatch("POST", q, r); });
    // Binding happens on the calling thread, so port_ is known and BaseUrl() is right before the
    // serving thread exists.
    port_ = server_->bind_to_any_port(kHost);
    if (port_ <= 0) throw std::runtime_error("LocalHttpServer: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it before
    // anyone can ask for the end. The socket already accepts connections.
    auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server_->is_running()) {
        server_->stop();
        // The destructor does not run when a constructor throws, and destroying a thread that is
        // still joinable ends the program.
        thread_.join();
        throw std::runtime_error("LocalHttpServer: the server thread did not start");
    }
}

LocalHttpServer::~LocalHttpServer() {
    // Must come before stop(): a handler blocked in WaitForRelease would otherwise hold up the
    // join below until its bound passes.
    Release();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LocalHttpServer::BaseUrl() const {
    return std::string(tls_ ? "https://" : "http://") + kHost + ":" + std::to_string(port_);
}

void LocalHttpServer::Get(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    // A second handler for the same method and path replaces the first.
    handlers_[{"GET", path}] = std::move(handler);
}

void LocalHttpServer::Post(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{"POST", path}] = std::move(handler);
}

void LocalHttpServer::Serve(const std::string& path, std::string body, std::string contentType) {
    Get(path, [body = std::move(body), contentType = std::move(contentType)](
                  const httplib::Request&, httplib::Response& res) {
        res.set_content(body, contentType.c_str());
    });
}

void LocalHttpServer::ServeStalled(const std::string& path, std::string head) {
    Get(path, [this, head = std::move(head)](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [this, head](size_t offset, httplib::DataSink& sink) {
                                             // httplib calls this repeatedly, with offset as the
                                             // count of body bytes sent so far. With the head
                                             // "hello" the first call has offset 0 and sends 5
                                             // bytes; the next has offset 5 and blocks.
                                             if (offset == 0)
                                                 return sink.write(head.data(), head.size());
                                             // The result is not looked at, so the body also ends
                                             // when the default bound runs out.
                                             WaitForRelease();
                                             sink.done();
                                             return true;
                                         });
    });
}

int LocalHttpServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Counts are kept by path alone, so GET and POST add up. find is used because operator[] would
    // insert an entry, which a const method cannot do.
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

bool LocalHttpServer::WaitForRelease(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wake-ups and a Release() that came before the wait. Nothing
    // resets the flag, so after a release every later wait returns true at once.
    return released_.wait_for(lock, bound, [this] { return isReleased_; });
}

void LocalHttpServer::Release() {
    {
        std::lock_guard lock(mutex_);
        isReleased_ = true;
    }
    released_.notify_all();
}

void LocalHttpServer::Dispatch(const std::string& method, const httplib::Request& req,
                               httplib::Response& res) {
    // The handler is copied under the lock and run outside it. It may therefore call Hits, Get or
    // WaitForRelease, which take the same non-recursive mutex, and replacing it in the table does
    // not destroy the copy being run.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        ++hits_[req.path];
        auto it = handlers_.find({method, req.path});
        if (it != handlers_.end()) handler = it->second;
    }
    if (handler) {
        handler(req, res);
    } else {
        res.status = 404;
        res.set_content("not found", "text/plain");
    }
}

int UnusedLocalPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("UnusedLocalPort: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back the number, in network
    // byte order.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    if (port == 0) throw std::runtime_error("UnusedLocalPort: no free port");
    return port;
}

}  // namespace pw::test
