// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace pw::test {

// An HTTP server on 127.0.0.1 at a free port, serving in a background thread
// from the moment it is constructed. Handlers belong to the test and may be
// added at any time; they are chosen by method and exact path (the query is
// not part of the path). An unknown path answers 404.
//
//   LocalHttpServer server;
//   server.Serve("/page", "<html>...</html>");
//   server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
//       res.set_content(req.get_header_value("User-Agent"), "text/plain");
//   });
//   client.Get({.url = server.Url("/page")}, body);
class LocalHttpServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LocalHttpServer();
    // Serves https with the given PEM certificate and key files.
    LocalHttpServer(const std::string& certFile, const std::string& keyFile);
    // Releases stalled handlers, stops serving and joins the thread.
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" (https for the certificate form), no trailing "/".
    std::string BaseUrl() const;
    std::string Url(const std::string& path) const { return BaseUrl() + path; }

    void Get(const std::string& path, Handler handler);
    void Post(const std::string& path, Handler handler);
    // GET of `path` answers 200 with this body.
    void Serve(const std::string& path, std::string body, std::string contentType = "text/html");
    // GET of `path` answers 200, sends `head` at once, then holds the rest of
    // the body back until Release() or the server's end: a transfer that
    // never finishes by itself. (Sent as application/octet-stream, which the
    // server does not compress, so the head is not held in a compressor.)
    void ServeStalled(const std::string& path, std::string head);

    // How many GET and POST requests reached `path`, answered or not.
    int Hits(const std::string& path) const;

    // For handlers that hold their answer: blocks until Release() or the
    // server's end, at most `bound`. True when released.
    bool WaitForRelease(std::chrono::milliseconds bound = std::chrono::seconds(60));
    void Release();

  private:
    void Start();
    void Dispatch(const std::string& method, const httplib::Request& req, httplib::Response& res);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::map<std::string, int> hits_;
};

// A TCP port on 127.0.0.1 that nothing listened on a moment ago (for
// "connection refused" cases and for helpers that need a port to listen on).
int UnusedLocalPort();

}  // namespace pw::test
