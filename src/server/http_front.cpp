// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/http_front.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "server/record_store.h"
#include "server/server_log.h"
#include "server/update_service.h"

namespace pw::server {

namespace {

using Clock = std::chrono::steady_clock;

// The request line and headers together; more is no client of ours.
constexpr size_t kMaxHeaderBytes = 8 * 1024;
// Requests on one connection before it is closed, and how long it may sit
// idle between them.
constexpr int kMaxRequestsPerConnection = 20;
constexpr std::chrono::seconds kKeepAliveIdle{5};
// Connections kept open at once, below the descriptor limit.
constexpr size_t kMaxConnectionsCap = 10000;
constexpr size_t kSpareDescriptors = 64;
constexpr size_t kFileChunk = 64 * 1024;
constexpr std::chrono::seconds kDrainTime{2};

struct Request {
    std::string method;
    std::string path;  // decoded, with runs of "/" made one
    std::string rawPath;
    std::multimap<std::string, std::string> query;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower case
    std::string body;
    bool keepAlive = false;

    std::string Header(const std::string& lowerName) const {
        for (const auto& [name, value] : headers) {
            if (name == lowerName) return value;
        }
        return {};
    }
    std::string Param(const std::string& name) const {
        auto it = query.find(name);
        return it == query.end() ? std::string() : it->second;
    }
};

struct Response {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::shared_ptr<std::ifstream> file;  // streamed after the headers when set
    size_t fileSize = 0;
};

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string TrimBlanks(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decode(const std::string& text, bool plusIsSpace) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

// A path as users' addresses make it: "//pw/login.php" is "/pw/login.php".
std::string CollapseSlashes(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Unknown";
    }
}

std::string Head(const Response& res, size_t length, bool keepAlive) {
    return "HTTP/1.1 " + std::to_string(res.status) + " " + Reason(res.status) +
           "\r\nContent-Type: " + res.contentType +
           "\r\nContent-Length: " + std::to_string(length) +
           "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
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
std::string InstallerBase(const ServeOptions& options, const Request& req, int port) {
    if (!options.publicUrl.empty()) {
        std::string base = options.publicUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        return base;
    }
    const std::string scheme = req.Header("x-forwarded-proto") == "https" ? "https" : "http";
    const std::string host = req.Header("host");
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

Response FromReply(const Reply& reply) {
    return {reply.status, reply.contentType, reply.body, {}, 0};
}

Response NotFound() {
    return {404, "text/plain", "Not Found", {}, 0};
}

// What a parse of the bytes received so far found.
enum class Parsed { NeedMore, Done, Bad, TooLarge, HeadersTooLarge, Unsupported };

struct Parser {
    size_t maxBody = 0;
    Request request;
    bool continueSent = false;
    bool wantsContinue = false;

    // A post that names no length: its body is what comes until the client
    // closes its side, within the same limit.
    bool untilClose = false;

    // From the start of `in`; on Done, `used` is how many bytes the request
    // took. `closed`: the client sends no more.
    Parsed Parse(const std::string& in, size_t& used, bool closed) {
        const size_t headEnd = in.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return in.size() > kMaxHeaderBytes ? Parsed::HeadersTooLarge : Parsed::NeedMore;
        if (headEnd > kMaxHeaderBytes) return Parsed::HeadersTooLarge;
        request = Request();
        size_t lineEnd = in.find("\r\n");
        const std::string line = in.substr(0, lineEnd);
        const size_t sp1 = line.find(' ');
        const size_t sp2 = line.rfind(' ');
        if (sp1 == std::string::npos || sp2 == sp1) return Parsed::Bad;
        request.method = line.substr(0, sp1);
        const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string version = line.substr(sp2 + 1);
        if (version != "HTTP/1.1" && version != "HTTP/1.0") return Parsed::Bad;
        if (target.empty() || target.front() != '/') return Parsed::Bad;
        const size_t question = target.find('?');
        request.rawPath = target.substr(0, question);
        request.path = CollapseSlashes(Decode(request.rawPath, false));
        if (question != std::string::npos) {
            size_t at = question + 1;
            while (at <= target.size()) {
                size_t amp = target.find('&', at);
                if (amp == std::string::npos) amp = target.size();
                const std::string pair = target.substr(at, amp - at);
                const size_t eq = pair.find('=');
                if (!pair.empty())
                    request.query.emplace(Decode(pair.substr(0, eq), true),
                                          eq == std::string::npos
                                              ? std::string()
                                              : Decode(pair.substr(eq + 1), true));
                at = amp + 1;
            }
        }
        while (lineEnd < headEnd) {
            const size_t next = in.find("\r\n", lineEnd + 2);
            const std::string header = in.substr(lineEnd + 2, next - lineEnd - 2);
            lineEnd = next;
            const size_t colon = header.find(':');
            if (colon == std::string::npos || colon == 0) return Parsed::Bad;
            request.headers.emplace_back(Lower(header.substr(0, colon)),
                                         TrimBlanks(header.substr(colon + 1)));
        }
        const std::string connection = Lower(request.Header("connection"));
        request.keepAlive = version == "HTTP/1.1"
                                ? connection.find("close") == std::string::npos
                                : connection.find("keep-alive") != std::string::npos;
        wantsContinue = Lower(request.Header("expect")) == "100-continue";

        const size_t bodyStart = headEnd + 4;
        const std::string encoding = Lower(request.Header("transfer-encoding"));
        const std::string lengthText = request.Header("content-length");
        if (!encoding.empty()) {
            // Both framings at once is how requests are smuggled past proxies.
            if (!lengthText.empty()) return Parsed::Bad;
            if (encoding != "chunked") return Parsed::Unsupported;
            return ParseChunked(in, bodyStart, used);
        }
        size_t length = 0;
        if (lengthText.empty() && request.method == "POST") {
            untilClose = true;
            if (in.size() - bodyStart > maxBody) return Parsed::TooLarge;
            if (!closed) return Parsed::NeedMore;
            request.body = in.substr(bodyStart);
            request.keepAlive = false;
            used = in.size();
            return Parsed::Done;
        }
        if (!lengthText.empty()) {
            if (lengthText.size() > 12 ||
                lengthText.find_first_not_of("0123456789") != std::string::npos)
                return Parsed::Bad;
            length = static_cast<size_t>(std::stoull(lengthText));
        }
        if (length > maxBody) return Parsed::TooLarge;
        if (in.size() - bodyStart < length) return Parsed::NeedMore;
        request.body = in.substr(bodyStart, length);
        used = bodyStart + length;
        return Parsed::Done;
    }

    // A chunked body, stopped at the same limit as a sized one.
    Parsed ParseChunked(const std::string& in, size_t at, size_t& used) {
        std::string body;
        for (;;) {
            const size_t lineEnd = in.find("\r\n", at);
            if (lineEnd == std::string::npos)
                return in.size() - at > 64 ? Parsed::Bad : Parsed::NeedMore;
            std::string sizeText = in.substr(at, lineEnd - at);
            sizeText = TrimBlanks(sizeText.substr(0, sizeText.find(';')));
            if (sizeText.empty() || sizeText.size() > 8) return Parsed::Bad;
            size_t size = 0;
            for (char c : sizeText) {
                const int digit = HexDigit(c);
                if (digit < 0) return Parsed::Bad;
                size = size * 16 + static_cast<size_t>(digit);
            }
            if (body.size() + size > maxBody) return Parsed::TooLarge;
            at = lineEnd + 2;
            if (size == 0) {
                // Trailers, then the blank line.
                for (;;) {
                    const size_t end = in.find("\r\n", at);
                    if (end == std::string::npos)
                        return in.size() - at > kMaxHeaderBytes ? Parsed::Bad : Parsed::NeedMore;
                    const bool blank = end == at;
                    at = end + 2;
                    if (blank) break;
                }
                request.body = std::move(body);
                used = at;
                return Parsed::Done;
            }
            if (in.size() < at + size + 2) return Parsed::NeedMore;
            if (in.compare(at + size, 2, "\r\n") != 0) return Parsed::Bad;
            body.append(in, at, size);
            at += size + 2;
        }
    }
};

struct Connection {
    uint64_t id = 0;
    int fd = -1;
    std::string peer;
    std::string in;
    Parser parser;
    // Draining: a refused request's answer is out; what the client still
    // sends is read and dropped for a moment, so that it sees the answer
    // instead of a reset.
    enum class State { Reading, Working, Writing, Draining } state = State::Reading;
    Clock::time_point deadline;  // for the whole request, or the idle wait before it
    bool idle = true;            // no byte of the current request yet
    std::string out;
    size_t outAt = 0;
    std::shared_ptr<std::ifstream> file;
    size_t fileLeft = 0;
    bool closeAfter = false;
    int served = 0;
    bool clientClosed = false;
};

struct Job {
    uint64_t connection;
    std::string peer;
    Request request;
};

struct Done {
    uint64_t connection;
    Response response;
    bool keepAlive;
};

class Front {
  public:
    Front(const ServeOptions& options, UpdateService& service)
        : options_(options), service_(service) {}

    int Run(const sigset_t& stopSignals);

  private:
    bool Listen();
    void Accept();
    void OnReadable(Connection& c);
    void OnWritable(Connection& c);
    void OnDrainable(Connection& c);
    void Advance(Connection& c);
    void Refuse(Connection& c, int status, const std::string& why);
    void StartWriting(Connection& c, Response response, bool keepAlive);
    void Close(uint64_t id);
    void Watch(Connection& c, uint32_t events, int op = EPOLL_CTL_MOD);
    void SweepDeadlines();
    void TakeFinished();
    void Worker();
    Response Handle(const Request& req, const std::string& peer);
    Response ServeInstaller(const std::string& name, const std::string& peer);

    const ServeOptions& options_;
    UpdateService& service_;
    int port_ = 0;
    int listener_ = -1;
    int epoll_ = -1;
    int wake_ = -1;
    size_t maxConnections_ = kMaxConnectionsCap;
    uint64_t nextId_ = 1;
    std::map<uint64_t, Connection> connections_;
    std::map<int, uint64_t> byFd_;

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::deque<Job> jobs_;
    std::deque<Done> finished_;
    bool stopping_ = false;
};

// Epoll user data: the listener, the wake-up, the signal, or a connection id.
constexpr uint64_t kListenerTag = 0;
constexpr uint64_t kWakeTag = UINT64_MAX;
constexpr uint64_t kSignalTag = UINT64_MAX - 1;

bool Front::Listen() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(options_.port);
    if (getaddrinfo(options_.bind.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return false;
    for (addrinfo* a = found; a && listener_ < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        // SO_REUSEADDR only: SO_REUSEPORT would let a second server share the
        // port unnoticed.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 1024) == 0) {
            listener_ = fd;
        } else {
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listener_ < 0) return false;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    char portText[16] = "";
    getnameinfo(reinterpret_cast<sockaddr*>(&bound), length, nullptr, 0, portText, sizeof portText,
                NI_NUMERICSERV);
    port_ = std::atoi(portText);
    return true;
}

void Front::Watch(Connection& c, uint32_t events, int op) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = c.id;
    epoll_ctl(epoll_, op, c.fd, &event);
}

void Front::Accept() {
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&address), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // EAGAIN, or out of descriptors: the next round retries
        }
        char host[NI_MAXHOST] = "?";
        char service[NI_MAXSERV] = "?";
        getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV);
        const std::string peer = std::string(host) + ":" + service;
        if (connections_.size() >= maxConnections_) {
            LogError(peer + ": too many open connections; closed");
            ::close(fd);
            continue;
        }
        // Headers and body go out in separate writes; without this each
        // answer waits for the client's delayed acknowledgement.
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const uint64_t id = nextId_++;
        Connection& c = connections_[id];
        c.id = id;
        c.fd = fd;
        c.peer = peer;
        c.parser.maxBody = options_.maxBodyBytes;
        c.deadline = Clock::now() + std::chrono::seconds(options_.readTimeoutSeconds);
        c.idle = false;  // a new connection owes its first request in time
        byFd_[fd] = id;
        Watch(c, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
    }
}

void Front::Close(uint64_t id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
    ::close(it->second.fd);
    byFd_.erase(it->second.fd);
    connections_.erase(it);
}

void Front::Refuse(Connection& c, int status, const std::string& why) {
    LogError(c.peer + ": " + why);
    Response res;
    res.status = status;
    res.body = "ERROR: " + std::string(Reason(status));
    StartWriting(c, std::move(res), false);
}

void Front::StartWriting(Connection& c, Response response, bool keepAlive) {
    const bool keep = keepAlive && c.served + 1 < kMaxRequestsPerConnection;
    const size_t length = response.file ? response.fileSize : response.body.size();
    c.out = Head(response, length, keep) + (response.file ? std::string() : response.body);
    c.outAt = 0;
    c.file = std::move(response.file);
    c.fileLeft = c.file ? response.fileSize : 0;
    c.closeAfter = !keep;
    c.state = Connection::State::Writing;
    // A client that stops reading is let go when no byte moves for this long.
    c.deadline = Clock::now() + std::chrono::seconds(options_.writeTimeoutSeconds);
    Watch(c, EPOLLOUT);
    OnWritable(c);
}

void Front::OnReadable(Connection& c) {
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (c.idle) {
                // The next request on a kept connection: its own deadline.
                c.idle = false;
                c.deadline = Clock::now() + std::chrono::seconds(options_.readTimeoutSeconds);
            }
            c.in.append(buffer, static_cast<size_t>(n));
            // What no request of ours needs is not kept: the parse below
            // refuses it once it is this long.
            if (c.in.size() > kMaxHeaderBytes + 8 * options_.maxBodyBytes + 1024) break;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        // Closed by the client (or reset): what came is parsed below, and a
        // post sized by its end is whole now.
        c.clientClosed = true;
        break;
    }
    Advance(c);
}

void Front::Advance(Connection& c) {
    if (c.state != Connection::State::Reading) return;
    if (c.in.empty()) {
        if (c.clientClosed) Close(c.id);
        return;
    }
    size_t used = 0;
    const Parsed parsed = c.parser.Parse(c.in, used, c.clientClosed);
    const Request& req = c.parser.request;
    switch (parsed) {
        case Parsed::NeedMore:
            if (c.clientClosed) {
                LogError(c.peer + ": connection closed in the middle of a request (" +
                         std::to_string(c.in.size()) + " bytes)");
                Close(c.id);
                return;
            }
            if (c.in.size() > kMaxHeaderBytes + 8 * options_.maxBodyBytes + 1024) {
                Refuse(c, 413, "413 for " + req.method + " " + Printable(req.rawPath));
            } else if (c.parser.wantsContinue && !c.parser.continueSent) {
                c.parser.continueSent = true;
                static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                (void)::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
            }
            return;
        case Parsed::Bad:
            Refuse(c, 400, "400 for a malformed request");
            return;
        case Parsed::HeadersTooLarge:
            Refuse(c, 431, "431 for a request with endless headers");
            return;
        case Parsed::Unsupported:
            Refuse(c, 501, "501 for a body in an unknown transfer encoding");
            return;
        case Parsed::TooLarge:
            Refuse(c, 413, "413 for " + req.method + " " + Printable(req.rawPath));
            return;
        case Parsed::Done:
            break;
    }
    c.in.erase(0, used);
    c.state = Connection::State::Working;
    Watch(c, 0);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({c.id, c.peer, std::move(c.parser.request)});
    }
    jobReady_.notify_one();
}

void Front::OnWritable(Connection& c) {
    for (;;) {
        if (c.outAt == c.out.size()) {
            if (c.file && c.fileLeft > 0) {
                c.out.assign(std::min(c.fileLeft, kFileChunk), '\0');
                c.file->read(c.out.data(), static_cast<std::streamsize>(c.out.size()));
                const auto got =
                    static_cast<size_t>(std::max<std::streamsize>(c.file->gcount(), 0));
                if (got == 0) {
                    LogError(c.peer + ": installer file ended early");
                    Close(c.id);
                    return;
                }
                c.out.resize(got);
                c.outAt = 0;
                c.fileLeft -= got;
                continue;
            }
            // The answer is out.
            c.file.reset();
            c.out.clear();
            c.outAt = 0;
            if (c.closeAfter) {
                ::shutdown(c.fd, SHUT_WR);
                c.state = Connection::State::Draining;
                c.deadline = Clock::now() + kDrainTime;
                Watch(c, EPOLLIN | EPOLLRDHUP);
                OnDrainable(c);
                return;
            }
            ++c.served;
            c.state = Connection::State::Reading;
            c.parser = Parser();
            c.parser.maxBody = options_.maxBodyBytes;
            c.idle = c.in.empty();
            c.deadline =
                Clock::now() + (c.idle ? std::chrono::seconds(kKeepAliveIdle)
                                       : std::chrono::seconds(options_.readTimeoutSeconds));
            Watch(c, EPOLLIN | EPOLLRDHUP);
            Advance(c);  // a request sent right behind the last one
            return;
        }
        const ssize_t n =
            ::send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL);
        if (n > 0) {
            c.outAt += static_cast<size_t>(n);
            c.deadline = Clock::now() + std::chrono::seconds(options_.writeTimeoutSeconds);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        Close(c.id);
        return;
    }
}

void Front::OnDrainable(Connection& c) {
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        Close(c.id);
        return;
    }
}

void Front::SweepDeadlines() {
    const auto now = Clock::now();
    std::vector<uint64_t> late;
    for (auto& [id, c] : connections_) {
        if (c.state != Connection::State::Working && c.deadline <= now) late.push_back(id);
    }
    for (uint64_t id : late) {
        Connection& c = connections_[id];
        if (c.state == Connection::State::Reading && !c.idle) {
            // Whatever it sent, the whole request was due by now.
            LogError(c.peer + ": request not complete within " +
                     std::to_string(options_.readTimeoutSeconds) + " s (" +
                     std::to_string(c.in.size()) + " bytes); closed");
        } else if (c.state == Connection::State::Writing) {
            LogError(c.peer + ": answer not taken for " +
                     std::to_string(options_.writeTimeoutSeconds) + " s; closed");
        }
        Close(id);
    }
}

void Front::TakeFinished() {
    uint64_t count = 0;
    // Only the wake-up matters, not the count; a fortified build insists
    // the result is taken.
    [[maybe_unused]] const ssize_t taken = ::read(wake_, &count, sizeof count);
    std::deque<Done> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
    }
    for (Done& d : done) {
        auto it = connections_.find(d.connection);
        if (it == connections_.end()) continue;  // the client left meanwhile
        StartWriting(it->second, std::move(d.response), d.keepAlive);
    }
}

void Front::Worker() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Response response;
        try {
            response = Handle(job.request, job.peer);
        } catch (const std::exception& e) {
            LogError(job.peer + ": " + e.what());
            response = {500, "text/plain", "ERROR: internal error", {}, 0};
        }
        // Refusals of the protocol are logged where they are decided; these
        // are the transport's (unknown path and the like).
        if (response.status >= 400 && response.status != 403 && response.status != 503)
            LogError(job.peer + ": " + std::to_string(response.status) + " for " +
                     job.request.method + " " + Printable(job.request.rawPath));
        {
            std::lock_guard lock(mutex_);
            finished_.push_back({job.connection, std::move(response), job.request.keepAlive});
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t woken = ::write(wake_, &one, sizeof one);
    }
}

Response Front::ServeInstaller(const std::string& name, const std::string& peer) {
    bool published = false;
    if (IsInstallerName(name)) {
        std::lock_guard lock(service_.StoreLock());
        published = service_.Store().IsPublishedInstaller(name);
    }
    auto file =
        std::make_shared<std::ifstream>(options_.dataDir + "/installers/" + name, std::ios::binary);
    if (!published || !*file) {
        LogError(peer + ": no installer \"" + Printable(name) + "\"");
        return {404, "text/plain", "Not Found", {}, 0};
    }
    file->seekg(0, std::ios::end);
    const auto size = static_cast<size_t>(file->tellg());
    file->seekg(0);
    return {200, "application/octet-stream", {}, file, size};
}

Response Front::Handle(const Request& req, const std::string& peer) {
    if (req.method == "GET" && req.path == "/pw/login.php") {
        if (req.Param("LoginType") == "1")
            return FromReply(service_.LoginStep2(req.Param("PWLoginId"), peer));
        return FromReply(service_.LoginStep1(req.Param("PWMachine"), peer));
    }
    if (req.method == "POST" && req.path == "/pw/RecordKeeper.php")
        return FromReply(
            service_.RecordKeeper(req.body, InstallerBase(options_, req, port_), peer));
    const std::string installers = kInstallerPath;
    if (req.method == "GET" && req.path.rfind(installers, 0) == 0) {
        const std::string name = req.path.substr(installers.size());
        if (!name.empty() && name.find('/') == std::string::npos) return ServeInstaller(name, peer);
    }
    return NotFound();
}

int Front::Run(const sigset_t& stopSignals) {
    if (!Listen()) {
        LogError("cannot listen on " + options_.bind + ":" + std::to_string(options_.port));
        return 1;
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        maxConnections_ =
            std::min<size_t>(kMaxConnectionsCap, limit.rlim_cur > kSpareDescriptors * 2
                                                     ? limit.rlim_cur - kSpareDescriptors
                                                     : kSpareDescriptors);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int signals = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    auto add = [this](int fd, uint64_t tag) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = tag;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    };
    add(listener_, kListenerTag);
    add(wake_, kWakeTag);
    add(signals, kSignalTag);

    std::vector<std::thread> workers;
    for (int i = 0; i < std::max(1, options_.threads); ++i)
        workers.emplace_back([this] { Worker(); });

    LogInfo("Listening on http://" + options_.bind + ":" + std::to_string(port_));
    std::vector<epoll_event> events(256);
    auto lastSweep = Clock::now();
    bool running = true;
    while (running) {
        const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 200);
        for (int i = 0; i < n; ++i) {
            const uint64_t tag = events[static_cast<size_t>(i)].data.u64;
            const uint32_t what = events[static_cast<size_t>(i)].events;
            if (tag == kListenerTag) {
                Accept();
            } else if (tag == kWakeTag) {
                TakeFinished();
            } else if (tag == kSignalTag) {
                running = false;
            } else {
                auto it = connections_.find(tag);
                if (it == connections_.end()) continue;
                Connection& c = it->second;
                if (c.state == Connection::State::Reading &&
                    (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) {
                    OnReadable(c);
                } else if (c.state == Connection::State::Writing &&
                           (what & (EPOLLOUT | EPOLLHUP | EPOLLERR))) {
                    OnWritable(c);
                } else if (c.state == Connection::State::Draining) {
                    OnDrainable(c);
                } else if (c.state == Connection::State::Working &&
                           (what & (EPOLLHUP | EPOLLERR))) {
                    // Gone before its answer: the answer is dropped when it comes.
                    Close(tag);
                }
            }
        }
        if (Clock::now() - lastSweep >= std::chrono::milliseconds(200)) {
            SweepDeadlines();
            lastSweep = Clock::now();
        }
    }

    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& t : workers) t.join();
    std::vector<uint64_t> open;
    for (const auto& [id, c] : connections_) open.push_back(id);
    for (uint64_t id : open) Close(id);
    ::close(signals);
    ::close(wake_);
    ::close(epoll_);
    ::close(listener_);
    LogInfo("stopped");
    return 0;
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
    UpdateService service(store, secret);

    // SIGINT and SIGTERM are read from a descriptor by the event loop; every
    // thread made after this inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Front front(options, service);
    return front.Run(stopSignals);
}

}  // namespace pw::server
