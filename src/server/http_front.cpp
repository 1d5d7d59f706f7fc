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
#include <atomic>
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
#include <variant>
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
// idle between them. A client checks in with three requests; kept
// connections save the kernel a connection per request.
constexpr int kMaxRequestsPerConnection = 1000;
constexpr std::chrono::seconds kKeepAliveIdle{5};
// Connections kept open at once, below the descriptor limit.
constexpr size_t kMaxConnectionsCap = 10000;
constexpr size_t kSpareDescriptors = 64;
constexpr size_t kFileChunk = 64 * 1024;
constexpr std::chrono::seconds kDrainTime{2};
// On SIGTERM, how long answers under way may take to go out.
constexpr std::chrono::milliseconds kStopGrace{1500};
// Check-ins recorded in one transaction at most.
constexpr size_t kMaxBatch = 1024;
// Requests of one connection answered on the loop before the others' turn.
constexpr int kAnswersPerTurn = 16;
// Event loops at most.
constexpr size_t kMaxLoops = 4;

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
        bool close = false;
        bool keep = false;
        for (const auto& [name, value] : request.headers) {
            if (name != "connection") continue;
            size_t at = 0;
            while (at <= value.size()) {
                size_t comma = value.find(',', at);
                if (comma == std::string::npos) comma = value.size();
                const std::string token = Lower(TrimBlanks(value.substr(at, comma - at)));
                close = close || token == "close";
                keep = keep || token == "keep-alive";
                at = comma + 1;
            }
        }
        request.keepAlive = !close && (version == "HTTP/1.1" || keep);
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
    uint32_t events = 0;     // what epoll watches for
    bool advancing = false;  // inside Advance, which takes the next request itself
};

class Front;

struct Job {
    Front* front;  // whose connection
    uint64_t connection;
    std::string peer;
    Request request;
};

struct Done {
    uint64_t connection;
    Response response;
    bool keepAlive;
};

// A post waiting for the writer.
struct CheckInJob {
    Front* front;
    uint64_t connection;
    bool keepAlive;
    PendingCheckIn checkIn;
};

// What the event loops share: the workers' jobs, the writer's check-ins,
// the stop.
struct Shared {
    std::mutex mutex;
    std::condition_variable jobReady;
    std::deque<Job> jobs;
    bool stopping = false;
    // Check-ins for the writer, which records all that wait in one
    // transaction.
    std::condition_variable checkInReady;
    std::deque<CheckInJob> checkIns;
    bool writerStopping = false;
    // Set by the checkpointer each time it merged the log.
    std::atomic<bool> logMerged{false};
    std::atomic<bool> stop{false};
    std::vector<Front*> fronts;
};

// One event loop with the connections it accepted. Several share the
// listening socket, so that one busy core is not the bound.
class Front {
  public:
    Front(const ServeOptions& options, UpdateService& service, Shared& shared, int listener,
          int port, size_t maxConnections)
        : options_(options),
          service_(service),
          shared_(shared),
          port_(port),
          listener_(listener),
          maxConnections_(maxConnections) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }

    // `signals`: the signalfd this loop watches, or -1.
    void Run(int signals);
    // From any thread: an answer for one of this loop's connections.
    void Finish(Done done);
    // From any thread: the stop was asked for.
    void Wake();
    void Worker();
    void Writer();

  private:
    void Accept();
    void OnReadable(Connection& c);
    void OnWritable(Connection& c);
    void OnDrainable(Connection& c);
    void Advance(Connection& c);
    bool TakeRequest(Connection& c);
    std::optional<Response> AnswerHere(Connection& c, const Request& req);
    void Refuse(Connection& c, int status, const std::string& why);
    void StartWriting(Connection& c, Response response, bool keepAlive);
    void Close(uint64_t id);
    void Watch(Connection& c, uint32_t events, int op = EPOLL_CTL_MOD);
    void SweepDeadlines();
    void TakeFinished();
    void BeginStop();
    bool MakeRoom();
    Response Handle(const Request& req, const std::string& peer);
    Response ServeInstaller(const std::string& name, const std::string& peer);

    const ServeOptions& options_;
    UpdateService& service_;
    Shared& shared_;
    int port_ = 0;
    int listener_ = -1;
    size_t maxConnections_ = kMaxConnectionsCap;
    int epoll_ = -1;
    int wake_ = -1;
    uint64_t nextId_ = 1;
    std::map<uint64_t, Connection> connections_;
    std::map<int, uint64_t> byFd_;

    std::vector<uint64_t> later_;  // connections with requests still to take in
    std::mutex finishMutex_;
    std::deque<Done> finished_;
    bool ended_ = false;  // the loop is over: answers are dropped
    // After SIGTERM: nothing new is read, answers under way go out.
    bool draining_ = false;
    Clock::time_point drainBy_;
};

// Epoll user data: the listener, the wake-up, the signal, or a connection id.
constexpr uint64_t kListenerTag = 0;
constexpr uint64_t kWakeTag = UINT64_MAX;
constexpr uint64_t kSignalTag = UINT64_MAX - 1;

// The listening socket on `options.bind` and its port; -1 when it fails.
std::pair<int, int> Listen(const ServeOptions& options) {
    int listener = -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(options.port);
    if (getaddrinfo(options.bind.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return {-1, 0};
    for (addrinfo* a = found; a && listener < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        // SO_REUSEADDR only: SO_REUSEPORT would let a second server share the
        // port unnoticed.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 1024) == 0) {
            listener = fd;
        } else {
            ::close(fd);
        }
    }
    freeaddrinfo(found);
    if (listener < 0) return {-1, 0};
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
    char portText[16] = "";
    getnameinfo(reinterpret_cast<sockaddr*>(&bound), length, nullptr, 0, portText, sizeof portText,
                NI_NUMERICSERV);
    return {listener, std::atoi(portText)};
}

void Front::Watch(Connection& c, uint32_t events, int op) {
    if (op == EPOLL_CTL_MOD && c.events == events) return;
    c.events = events;
    epoll_event event{};
    event.events = events;
    event.data.u64 = c.id;
    epoll_ctl(epoll_, op, c.fd, &event);
}

void Front::Accept() {
    // A few at a time, so that a burst spreads over the loops.
    for (int taken = 0; taken < 32; ++taken) {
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
        if (connections_.size() >= maxConnections_ && !MakeRoom()) {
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

// At the cap, a kept connection that waits idle for its next request gives
// way to a new one (the longest idle first), so idle connections cannot
// crowd out clients with a request to make.
bool Front::MakeRoom() {
    const Connection* oldest = nullptr;
    for (const auto& [id, c] : connections_) {
        if (c.state == Connection::State::Reading && c.idle && c.served > 0 &&
            (!oldest || c.deadline < oldest->deadline))
            oldest = &c;
    }
    if (!oldest) return false;
    Close(oldest->id);
    return true;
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
    const bool keep = keepAlive && !draining_ && c.served + 1 < kMaxRequestsPerConnection;
    const size_t length = response.file ? response.fileSize : response.body.size();
    c.out = Head(response, length, keep) + (response.file ? std::string() : response.body);
    c.outAt = 0;
    c.file = std::move(response.file);
    c.fileLeft = c.file ? response.fileSize : 0;
    c.closeAfter = !keep;
    c.state = Connection::State::Writing;
    // A client that stops reading is let go when no byte moves for this long.
    c.deadline = Clock::now() + std::chrono::seconds(options_.writeTimeoutSeconds);
    OnWritable(c);  // most answers go out at once; EPOLLOUT waits for the rest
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

// Takes in the requests that have arrived, one after the other: pipelined
// requests are answered in order, each only after the one before.
void Front::Advance(Connection& c) {
    const uint64_t id = c.id;
    int answered = 0;
    while (TakeRequest(c)) {
        auto it = connections_.find(id);
        if (it == connections_.end()) return;
        it->second.advancing = false;
        // A client that sends many requests at once is not served all of
        // them in one go: the others on this loop get their turn first.
        if (++answered == kAnswersPerTurn) {
            later_.push_back(id);
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t woken = ::write(wake_, &one, sizeof one);
            return;
        }
    }
    auto it = connections_.find(id);
    if (it != connections_.end()) it->second.advancing = false;
}

// True when a request was answered here and the connection waits for the
// next one; false when it waits for bytes, a worker or the writer, or is gone.
bool Front::TakeRequest(Connection& c) {
    if (c.state != Connection::State::Reading) return false;
    if (c.in.empty()) {
        if (c.clientClosed) Close(c.id);
        return false;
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
                return false;
            }
            if (c.in.size() > kMaxHeaderBytes + 8 * options_.maxBodyBytes + 1024) {
                Refuse(c, 413, "413 for " + req.method + " " + Printable(req.rawPath));
            } else if (c.parser.wantsContinue && !c.parser.continueSent) {
                c.parser.continueSent = true;
                static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                (void)::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
            }
            return false;
        case Parsed::Bad:
            Refuse(c, 400, "400 for a malformed request");
            return false;
        case Parsed::HeadersTooLarge:
            Refuse(c, 431, "431 for a request with endless headers");
            return false;
        case Parsed::Unsupported:
            Refuse(c, 501, "501 for a body in an unknown transfer encoding");
            return false;
        case Parsed::TooLarge:
            Refuse(c, 413, "413 for " + req.method + " " + Printable(req.rawPath));
            return false;
        case Parsed::Done:
            break;
    }
    c.in.erase(0, used);
    c.state = Connection::State::Working;
    const Request& request = c.parser.request;
    if (request.path == "/pw/login.php" || request.path == "/pw/RecordKeeper.php") {
        // The protocol's steps take microseconds: answered on this thread,
        // without a hand-over to a worker and back.
        std::optional<Response> response = AnswerHere(c, request);
        if (!response) {
            Watch(c, 0);  // the writer records it and answers
            return false;
        }
        const uint64_t id = c.id;
        c.advancing = true;
        StartWriting(c, std::move(*response), request.keepAlive);
        auto it = connections_.find(id);
        return it != connections_.end() && it->second.state == Connection::State::Reading;
    }
    Watch(c, 0);
    {
        std::lock_guard lock(shared_.mutex);
        shared_.jobs.push_back({this, c.id, c.peer, std::move(c.parser.request)});
    }
    shared_.jobReady.notify_one();
    return false;
}

// A login step or a check-in post; nothing when the post went to the writer.
std::optional<Response> Front::AnswerHere(Connection& c, const Request& req) {
    Response response;
    try {
        if (req.method == "GET" && req.path == "/pw/login.php") {
            response = FromReply(req.Param("LoginType") == "1"
                                     ? service_.LoginStep2(req.Param("PWLoginId"), c.peer)
                                     : service_.LoginStep1(req.Param("PWMachine"), c.peer));
        } else if (req.method == "POST" && req.path == "/pw/RecordKeeper.php") {
            std::variant<Reply, PendingCheckIn> begun =
                service_.BeginCheckIn(req.body, InstallerBase(options_, req, port_), c.peer);
            if (auto* checkIn = std::get_if<PendingCheckIn>(&begun)) {
                {
                    std::lock_guard lock(shared_.mutex);
                    shared_.checkIns.push_back({this, c.id, req.keepAlive, std::move(*checkIn)});
                }
                shared_.checkInReady.notify_one();
                return std::nullopt;
            }
            response = FromReply(std::get<Reply>(begun));
        } else {
            response = NotFound();
        }
    } catch (const std::exception& e) {
        LogError(c.peer + ": " + e.what());
        response = {500, "text/plain", "ERROR: internal error", {}, 0};
    }
    if (response.status >= 400 && response.status != 403 && response.status != 503)
        LogError(c.peer + ": " + std::to_string(response.status) + " for " + req.method + " " +
                 Printable(req.rawPath));
    return response;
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
            if (draining_) {
                Close(c.id);  // nothing more is taken in
                return;
            }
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
            if (!c.advancing) Advance(c);  // a request sent right behind the last one
            return;
        }
        const ssize_t n =
            ::send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL);
        if (n > 0) {
            c.outAt += static_cast<size_t>(n);
            c.deadline = Clock::now() + std::chrono::seconds(options_.writeTimeoutSeconds);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Watch(c, EPOLLOUT);
            return;
        }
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
        std::lock_guard lock(finishMutex_);
        done.swap(finished_);
    }
    for (Done& d : done) {
        auto it = connections_.find(d.connection);
        if (it == connections_.end()) continue;  // the client left meanwhile
        StartWriting(it->second, std::move(d.response), d.keepAlive);
    }
}

void Front::Finish(Done done) {
    std::lock_guard lock(finishMutex_);
    if (ended_) return;
    finished_.push_back(std::move(done));
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = ::write(wake_, &one, sizeof one);
}

void Front::Wake() {
    std::lock_guard lock(finishMutex_);
    if (ended_) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = ::write(wake_, &one, sizeof one);
}

void Front::Worker() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(shared_.mutex);
            // On stop the jobs taken in are still done.
            shared_.jobReady.wait(lock,
                                  [this] { return shared_.stopping || !shared_.jobs.empty(); });
            if (shared_.jobs.empty()) return;
            job = std::move(shared_.jobs.front());
            shared_.jobs.pop_front();
        }
        const Request& req = job.request;
        Response response;
        try {
            response = Handle(req, job.peer);
        } catch (const std::exception& e) {
            LogError(job.peer + ": " + e.what());
            response = {500, "text/plain", "ERROR: internal error", {}, 0};
        }
        // Refusals of the protocol are logged where they are decided; these
        // are the transport's (unknown path and the like).
        if (response.status >= 400 && response.status != 403 && response.status != 503)
            LogError(job.peer + ": " + std::to_string(response.status) + " for " + req.method +
                     " " + Printable(req.rawPath));
        job.front->Finish({job.connection, std::move(response), req.keepAlive});
    }
}

// Records every check-in that waits in one transaction, so that one sync
// serves them all; while it commits, the next batch gathers. Each answer
// goes out only after its commit.
void Front::Writer() {
    for (;;) {
        std::vector<CheckInJob> batch;
        {
            std::unique_lock lock(shared_.mutex);
            shared_.checkInReady.wait(
                lock, [this] { return shared_.writerStopping || !shared_.checkIns.empty(); });
            if (shared_.checkIns.empty()) return;
            while (!shared_.checkIns.empty() && batch.size() < kMaxBatch) {
                batch.push_back(std::move(shared_.checkIns.front()));
                shared_.checkIns.pop_front();
            }
        }
        std::vector<CheckInRecord> records;
        records.reserve(batch.size());
        for (const CheckInJob& job : batch) records.push_back(job.checkIn.record);
        std::vector<CheckInResult> results;
        std::string failure;
        try {
            std::lock_guard lock(service_.StoreLock());
            results = service_.Store().CheckIns(records, UtcNow());
        } catch (const std::exception& e) {
            failure = e.what();
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            const Reply reply = failure.empty() ? UpdateService::AnswerCheckIn(
                                                      batch[i].checkIn, std::move(results[i]))
                                                : UpdateService::NotRecorded(failure);
            batch[i].front->Finish({batch[i].connection, FromReply(reply), batch[i].keepAlive});
        }
        // SQLite starts the log over only when a write begins with all of it
        // merged. The checkpointer merges beside the writer, which under a
        // steady stream has always added more by then: the log grew without
        // end (about 20 MB a second at 5,000 check-ins), and each sync of a
        // growing file waits for the file system's journal, shared with every
        // other writer on the disk. Once the checkpointer has been through,
        // the writer merges the few frames left between two batches (its
        // answers are out), and the next batch writes the log from its start,
        // over blocks the file already has.
        if (shared_.logMerged.exchange(false)) {
            try {
                std::lock_guard lock(service_.StoreLock());
                service_.Store().Checkpoint();
            } catch (const std::exception& e) {
                LogError(std::string("checkpoint: ") + e.what());
            }
        }
    }
}

// SIGTERM: no new connections or requests; what was taken in is answered
// within the grace time, then the loop ends.
void Front::BeginStop() {
    draining_ = true;
    drainBy_ = Clock::now() + kStopGrace;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
    std::vector<uint64_t> quiet;
    for (const auto& [id, c] : connections_) {
        if (c.state == Connection::State::Reading || c.state == Connection::State::Draining)
            quiet.push_back(id);
    }
    for (uint64_t id : quiet) Close(id);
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

// What the workers answer: installers, and anything that is no request of
// the protocol.
Response Front::Handle(const Request& req, const std::string& peer) {
    const std::string installers = kInstallerPath;
    if (req.method == "GET" && req.path.rfind(installers, 0) == 0) {
        const std::string name = req.path.substr(installers.size());
        if (!name.empty() && name.find('/') == std::string::npos) return ServeInstaller(name, peer);
    }
    return NotFound();
}

void Front::Run(int signals) {
    auto add = [this](int fd, uint32_t events, uint64_t tag) {
        epoll_event event{};
        event.events = events;
        event.data.u64 = tag;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    };
    // Each new connection wakes one loop only.
    add(listener_, EPOLLIN | EPOLLEXCLUSIVE, kListenerTag);
    add(wake_, EPOLLIN, kWakeTag);
    if (signals >= 0) add(signals, EPOLLIN, kSignalTag);

    std::vector<epoll_event> events(256);
    auto lastSweep = Clock::now();
    bool running = true;
    while (running) {
        const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 200);
        for (int i = 0; i < n; ++i) {
            const uint64_t tag = events[static_cast<size_t>(i)].data.u64;
            const uint32_t what = events[static_cast<size_t>(i)].events;
            if (tag == kListenerTag) {
                if (!draining_) Accept();
            } else if (tag == kWakeTag) {
                TakeFinished();
                std::vector<uint64_t> later;
                later.swap(later_);
                for (uint64_t id : later) {
                    auto it = connections_.find(id);
                    if (it != connections_.end()) Advance(it->second);
                }
                if (shared_.stop && !draining_) BeginStop();
            } else if (tag == kSignalTag) {
                shared_.stop = true;
                for (Front* front : shared_.fronts) front->Wake();
            } else {
                auto it = connections_.find(tag);
                if (it == connections_.end()) continue;
                Connection& c = it->second;
                // After SIGTERM nothing new is taken in between requests; a
                // client gone before its answer has it dropped when it comes.
                const bool gone =
                    c.state == Connection::State::Working && (what & (EPOLLHUP | EPOLLERR)) != 0;
                if (gone || (draining_ && c.state == Connection::State::Reading)) {
                    Close(tag);
                } else if (c.state == Connection::State::Reading &&
                           (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) {
                    OnReadable(c);
                } else if (c.state == Connection::State::Writing &&
                           (what & (EPOLLOUT | EPOLLHUP | EPOLLERR))) {
                    OnWritable(c);
                } else if (c.state == Connection::State::Draining) {
                    OnDrainable(c);
                }
            }
        }
        if (Clock::now() - lastSweep >= std::chrono::milliseconds(200)) {
            SweepDeadlines();
            lastSweep = Clock::now();
        }
        if (draining_) {
            // Until the answers under way are out, or the grace time ends.
            const bool busy = std::any_of(connections_.begin(), connections_.end(), [](auto& e) {
                return e.second.state == Connection::State::Working ||
                       e.second.state == Connection::State::Writing;
            });
            running = busy && Clock::now() < drainBy_;
        }
    }

    {
        std::lock_guard lock(finishMutex_);
        ended_ = true;
    }
    std::vector<uint64_t> open;
    for (const auto& [id, c] : connections_) open.push_back(id);
    for (uint64_t id : open) Close(id);
    ::close(wake_);
    ::close(epoll_);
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

    const auto [listener, port] = Listen(options);
    if (listener < 0) {
        LogError("cannot listen on " + options.bind + ":" + std::to_string(options.port));
        return 1;
    }
    size_t maxConnections = kMaxConnectionsCap;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        maxConnections =
            std::min<size_t>(kMaxConnectionsCap, limit.rlim_cur > kSpareDescriptors * 2
                                                     ? limit.rlim_cur - kSpareDescriptors
                                                     : kSpareDescriptors);
    // A loop per few cores: the loops, not the workers, carry the protocol.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t loops = std::clamp<size_t>(cores / 3, 1, kMaxLoops);

    Shared shared;
    std::vector<std::unique_ptr<Front>> fronts;
    for (size_t i = 0; i < loops; ++i) {
        fronts.push_back(std::make_unique<Front>(options, service, shared, listener, port,
                                                 std::max<size_t>(1, maxConnections / loops)));
        shared.fronts.push_back(fronts.back().get());
    }
    const int signals = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    std::vector<std::thread> threads;
    for (int i = 0; i < std::max(1, options.threads); ++i)
        threads.emplace_back([&] { fronts.front()->Worker(); });
    std::thread writer([&] { fronts.front()->Writer(); });
    // The log is merged into the database beside the writer, once a second.
    std::mutex checkpointMutex;
    std::condition_variable checkpointWake;
    bool checkpointStop = false;
    std::thread checkpointer([&] {
        std::unique_ptr<RecordStore> merger;
        try {
            merger = std::make_unique<RecordStore>(options.dataDir);
            std::lock_guard storeLock(service.StoreLock());
            store.LeaveCheckpointsToOthers();
        } catch (const std::exception& e) {
            // The writer goes on merging the log itself.
            LogError(std::string("checkpoints stay with the writer: ") + e.what());
            return;
        }
        std::unique_lock lock(checkpointMutex);
        while (!checkpointWake.wait_for(lock, std::chrono::seconds(1),
                                        [&] { return checkpointStop; })) {
            lock.unlock();
            try {
                merger->Checkpoint();
                shared.logMerged = true;
            } catch (const std::exception& e) {
                LogError(std::string("checkpoint: ") + e.what());
            }
            lock.lock();
        }
    });
    for (size_t i = 1; i < loops; ++i) threads.emplace_back([&, i] { fronts[i]->Run(-1); });
    LogInfo("Listening on http://" + options.bind + ":" + std::to_string(port));
    fronts.front()->Run(signals);

    // The loops end once their answers under way are out (or the grace time
    // passed). Jobs still queued are done and the check-ins among them
    // recorded; their answers have nobody to go to.
    {
        std::lock_guard lock(shared.mutex);
        shared.stopping = true;
    }
    shared.jobReady.notify_all();
    for (std::thread& t : threads) t.join();
    {
        std::lock_guard lock(shared.mutex);
        shared.writerStopping = true;
    }
    shared.checkInReady.notify_all();
    writer.join();
    {
        std::lock_guard lock(checkpointMutex);
        checkpointStop = true;
    }
    checkpointWake.notify_all();
    checkpointer.join();
    ::close(signals);
    ::close(listener);
    LogInfo("stopped");
    return 0;
}

}  // namespace pw::server
