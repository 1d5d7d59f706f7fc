#include "server/http_front.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <thread>

#include "server/record_store.h"
#include "server/server_log.h"
#include "server/update_service.h"

namespace pw::server {

namespace {

std::string Peer(const httplib::Request& req) {
    return req.remote_addr + ":" + std::to_string(req.remote_port);
}

void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
}

bool IsHostText(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' ||
                        c == ']';
        if (!ok) return false;
    }
    return true;
}

// Where installer links point: the configured public address, else the
// address the client used (scheme as the reverse proxy reports it).
std::string InstallerBase(const ServeOptions& options, const httplib::Request& req, int port) {
    if (!options.publicUrl.empty()) {
        std::string base = options.publicUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        return base;
    }
    const std::string scheme =
        req.get_header_value("X-Forwarded-Proto") == "https" ? "https" : "http";
    const std::string host = req.get_header_value("Host");
    if (IsHostText(host)) return scheme + "://" + host;
    return "http://" + options.bind + ":" + std::to_string(port);
}

bool IsInstallerName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Streams a published installer from installers/ in pieces.
void ServeInstaller(UpdateService& service, const std::string& dataDir, const httplib::Request& req,
                    httplib::Response& res) {
    const std::string name = req.matches[1];
    bool published = false;
    if (IsInstallerName(name)) {
        std::lock_guard lock(service.StoreLock());
        published = service.Store().IsPublishedInstaller(name);
    }
    auto file = std::make_shared<std::ifstream>(dataDir + "/installers/" + name, std::ios::binary);
    if (!published || !*file) {
        LogError(Peer(req) + ": no installer \"" + Printable(name) + "\"");
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
    }
    file->seekg(0, std::ios::end);
    const auto size = static_cast<size_t>(file->tellg());
    file->seekg(0);
    res.set_content_provider(
        size, "application/octet-stream",
        [file](size_t offset, size_t length, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            file->seekg(static_cast<std::streamoff>(offset));
            file->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
            const std::streamsize got = file->gcount();
            if (got <= 0) return false;
            return sink.write(buffer, static_cast<size_t>(got));
        });
}

}  // namespace

int Serve(const ServeOptions& options) {
    RecordStore store(options.dataDir);
    std::string secret;
    try {
        secret = LoadLoginSecret(options.dataDir);
    } catch (const std::exception& e) {
        LogError(e.what());
        return 1;
    }
    UpdateService service(store, std::move(secret));

    // SIGINT and SIGTERM go to one thread that stops the server; every
    // other thread (made below) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server http;
    const int threads = options.threads;
    http.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    http.set_payload_max_length(options.maxBodyBytes);
    http.set_read_timeout(options.readTimeoutSeconds, 0);
    http.set_write_timeout(options.writeTimeoutSeconds, 0);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(20);
    // Headers and body go out in separate writes; without this each answer
    // waits for the client's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // Refusals of the protocol are logged where they are decided; these
        // are the transport's (oversized body, unknown path, bad request).
        if (res.status >= 400 && res.status != 403 && res.status != 503)
            LogError(Peer(req) + ": " + std::to_string(res.status) + " for " + req.method + " " +
                     Printable(req.path));
    });
    http.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, const std::exception_ptr& ep) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            LogError(Peer(req) + ": " + what);
            res.status = 500;
            res.set_content("ERROR: internal error", "text/plain");
        });

    http.Get("/pw/login.php", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("LoginType") == "1")
            Send(res, service.LoginStep2(req.get_param_value("PWLoginId"), Peer(req)));
        else
            Send(res, service.LoginStep1(req.get_param_value("PWMachine"), Peer(req)));
    });
    int port = options.port;
    http.Post("/pw/RecordKeeper.php", [&](const httplib::Request& req, httplib::Response& res) {
        Send(res, service.RecordKeeper(req.body, InstallerBase(options, req, port), Peer(req)));
    });
    http.Get(std::string(kInstallerPath) + "([^/]+)",
             [&](const httplib::Request& req, httplib::Response& res) {
                 ServeInstaller(service, options.dataDir, req, res);
             });

    // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, which would
    // let a second server share the port unnoticed. The socket is kept to
    // widen its accept queue below.
    int listener = -1;
    http.set_socket_options([&listener](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listener = sock;
    });
    if (options.port == 0) {
        port = http.bind_to_any_port(options.bind);
    } else if (!http.bind_to_port(options.bind, options.port)) {
        port = -1;
    }
    if (port <= 0) {
        LogError("cannot listen on " + options.bind + ":" + std::to_string(options.port));
        return 1;
    }

    // The library listens with a queue of 5; a burst of clients would wait
    // a second for each connection dropped beyond it. Listening again on the
    // same socket only changes the queue's length.
    if (listener >= 0) ::listen(listener, 1024);

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        http.stop();
    });
    LogInfo("Listening on http://" + options.bind + ":" + std::to_string(port));
    const bool ok = http.listen_after_bind();
    // Wakes the stopper when the server ended by itself: the signal ends its
    // sigwait, it does not kill it.
    if (ok) LogInfo("stopped");
    pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
    return ok ? 0 : 1;
}

}  // namespace pw::server
