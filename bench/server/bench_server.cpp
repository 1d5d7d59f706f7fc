// SPDX-License-Identifier: GPL-3.0-or-later
// Load on pagewren-server: many clients checking in at a set rate on kept
// connections, the latency of each whole check-in, and the server's memory.
// Not a test; see bench/server/README.md.
//
//   bench_server [CLIENTS [RATE [SECONDS [SERVER]]]]
//
// CLIENTS connections (default 500) share RATE check-ins per second
// (default 5000; 0: each client as fast as it can) for SECONDS (default 10).
// SERVER is the pagewren-server to start (default: the one of this build),
// so an older build can be measured with the same load.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/paths.h"
#include "core/update/machine_record.h"

namespace {

using Clock = std::chrono::steady_clock;

// VmRSS and VmHWM of a process, in KiB.
std::pair<long, long> Memory(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long rss = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::stol(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
    }
    return {rss, peak};
}

// CPU time (user and system) a process has used, in seconds.
double CpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The server on a free port with its data in `dir`; its pid and port.
std::pair<pid_t, int> StartServer(const std::string& binary, const std::string& dir) {
    int err[2];
    if (pipe(err) != 0) return {-1, 0};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], 2);
        close(err[0]);
        execl(binary.c_str(), binary.c_str(), "serve", "--port", "0", "--data", dir.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    std::string text;
    const std::string listening = "Listening on http://127.0.0.1:";
    char buffer[256];
    auto announced = [&] {
        const size_t at = text.find(listening);
        return at != std::string::npos && text.find('\n', at) != std::string::npos;
    };
    while (!announced()) {
        const ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0) return {pid, 0};
        text.append(buffer, static_cast<size_t>(n));
    }
    // Later lines (errors) go to our stderr.
    std::thread([fd = err[0]] {
        char b[256];
        for (ssize_t n; (n = read(fd, b, sizeof b)) > 0;)
            (void)!write(2, b, static_cast<size_t>(n));
    }).detach();
    return {pid, std::stoi(text.substr(text.find(listening) + listening.size()))};
}

// One client: a kept connection and the three requests of a check-in on it
// (login, confirmation, post), one after the other as the real client sends
// them.
struct Client {
    int fd = -1;
    std::string machine;
    int step = -1;               // -1: waiting for its next check-in; 0..2: the request out
    Clock::time_point due;       // when the next check-in is to start
    Clock::time_point started;   // when the current one was due
    Clock::time_point stepSent;  // when the current request went out
    std::string loginId;
    std::string in;
    std::string out;
    size_t outAt = 0;
    bool reconnect = false;  // the server said it closes after this answer
    bool watchingOut = false;
};

class Load {
  public:
    // Clients `first` to `first + clients - 1` of the run, sharing `rate`.
    Load(int port, int first, int clients, double rate)
        : port_(port), first_(static_cast<size_t>(first)), rate_(rate) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        clients_.resize(static_cast<size_t>(clients));
        std::mt19937 random(7);
        const auto now = Clock::now();
        const double period = rate > 0 ? static_cast<double>(clients) / rate : 0;
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client& c = clients_[i];
            // A distinct installation per client.
            c.machine = pw::EncipherMachineRecord("0|0||||" + std::to_string(1000 + first_ + i) +
                                                  "|1|2.0.0.6");
            // Spread over one period, so the rate is even from the start.
            c.due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                              period * std::uniform_real_distribution<double>(0, 1)(random)));
            Connect(i);
        }
    }

    // Runs until `end`; the latencies of the whole check-ins done, in ms.
    void Run(Clock::time_point end) {
        std::vector<epoll_event> events(1024);
        while (Clock::now() < end) {
            const auto now = Clock::now();
            auto next = end;
            for (size_t i = 0; i < clients_.size(); ++i) {
                Client& c = clients_[i];
                if (c.step >= 0) continue;
                if (c.due <= now) {
                    Start(i, now);
                } else {
                    next = std::min(next, c.due);
                }
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
            const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                                     static_cast<int>(std::clamp<long>(wait.count(), 0, 50)));
            for (int k = 0; k < n; ++k) {
                const size_t i = events[static_cast<size_t>(k)].data.u64;
                if (events[static_cast<size_t>(k)].events & EPOLLOUT) Write(i);
                if (events[static_cast<size_t>(k)].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                    Read(i);
            }
        }
    }

    std::vector<double> latencies;
    // The time of each request by itself: login, confirmation, post.
    std::vector<double> steps[3];
    long failed = 0;
    long connections = 0;

  private:
    void Connect(size_t i) {
        Client& c = clients_[i];
        if (c.fd >= 0) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
            close(c.fd);
        }
        c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        int yes = 1;
        setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // Each client from an address of its own, as installations are: the
        // server keeps some limits per client address.
        const size_t n = first_ + i;
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(
            static_cast<uint32_t>((127u << 24) | (1u << 16) | ((n / 250) << 8) | (n % 250 + 1)));
        (void)bind(c.fd, reinterpret_cast<sockaddr*>(&self), sizeof self);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        (void)connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = i;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &event);
        c.watchingOut = false;
        c.in.clear();
        c.reconnect = false;
        ++connections;
    }

    void Start(size_t i, Clock::time_point now) {
        Client& c = clients_[i];
        c.started = rate_ > 0 ? c.due : now;
        c.step = 0;
        Send(i,
             "GET /pw/login.php?PWMachine=" + c.machine + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }

    void Send(size_t i, std::string request) {
        Client& c = clients_[i];
        c.out = std::move(request);
        c.outAt = 0;
        c.stepSent = Clock::now();
        Write(i);
    }

    void WatchOut(Client& c, size_t i, bool out) {
        if (c.watchingOut == out) return;
        c.watchingOut = out;
        epoll_event event{};
        event.events = EPOLLIN | (out ? EPOLLOUT : 0u);
        event.data.u64 = i;
        epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &event);
    }

    void Write(size_t i) {
        Client& c = clients_[i];
        while (c.outAt < c.out.size()) {
            const ssize_t n =
                send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL);
            if (n > 0) {
                c.outAt += static_cast<size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == ENOTCONN)) {
                WatchOut(c, i, true);  // the connect or the socket buffer
                return;
            } else {
                Fail(i, "send");
                return;
            }
        }
        WatchOut(c, i, false);
    }

    void Fail(size_t i, const char* what) {
        Client& c = clients_[i];
        if (++failed <= 5) std::fprintf(stderr, "check-in failed: %s (step %d)\n", what, c.step);
        c.step = -1;
        c.due = Clock::now() + std::chrono::milliseconds(100);
        Connect(i);
    }

    void Read(size_t i) {
        Client& c = clients_[i];
        char buffer[4096];
        bool closed = false;
        for (;;) {
            const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.in.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EAGAIN) break;
            closed = true;
            break;
        }
        const size_t headEnd = c.in.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const std::string head = c.in.substr(0, headEnd);
            const size_t at = head.find("Content-Length: ");
            const size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
            if (c.in.size() >= headEnd + 4 + length) {
                const std::string body = c.in.substr(headEnd + 4, length);
                c.in.erase(0, headEnd + 4 + length);
                if (head.find("Connection: close") != std::string::npos) c.reconnect = true;
                Answer(i, head.rfind("HTTP/1.1 200", 0) == 0, body);
                return;
            }
        }
        if (closed) Fail(i, c.step < 0 ? "closed while idle" : "closed before the answer");
    }

    void Answer(size_t i, bool ok, const std::string& body) {
        Client& c = clients_[i];
        if (c.step < 0) return;
        if (!ok || body.find("ERROR") != std::string::npos) {
            Fail(i, body.c_str());
            return;
        }
        steps[static_cast<size_t>(c.step)].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - c.stepSent).count());
        const bool reconnect = c.reconnect;
        if (reconnect) Connect(i);
        if (c.step == 0) {
            c.loginId = body;
            c.step = 1;
            Send(i, "GET /pw/login.php?LoginType=1&PWLoginId=" + c.loginId +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        } else if (c.step == 1) {
            const std::string form = "Login_Id=" + c.loginId +
                                     "&Version=2.0.0.6&Request=2003-01-01|0|0|NA|10|10"
                                     "&Subscription=";
            c.step = 2;
            Send(i,
                 "POST /pw/RecordKeeper.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(form.size()) + "\r\n\r\n" + form);
        } else {
            const auto now = Clock::now();
            latencies.push_back(std::chrono::duration<double, std::milli>(now - c.started).count());
            c.step = -1;
            // Open loop: the next check-in is due one period after this one
            // was, however long this one took.
            if (rate_ > 0) {
                c.due += std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(static_cast<double>(clients_.size()) / rate_));
            } else {
                c.due = now;
            }
        }
    }

    int port_;
    size_t first_;
    double rate_;
    int epoll_ = -1;
    std::vector<Client> clients_;
};

}  // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? std::atoi(argv[1]) : 500;
    const double rate = argc > 2 ? std::atof(argv[2]) : 5000;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
    const std::string binary = argc > 4 ? argv[4] : PAGEWREN_SERVER;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    char dirTemplate[] = "/tmp/pagewren-bench-XXXXXX";
    const std::string data = mkdtemp(dirTemplate) ? dirTemplate : "";
    const auto [pid, port] = StartServer(binary, data);
    if (data.empty() || port <= 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const auto idle = Memory(pid);

    // The clients spread over a few threads, so that the load itself is no
    // bottleneck.
    const int threads = std::max(1, std::min(clients, 4));
    std::vector<std::unique_ptr<Load>> loads;
    for (int t = 0; t < threads; ++t) {
        const int first = clients * t / threads;
        const int count = clients * (t + 1) / threads - first;
        loads.push_back(
            std::make_unique<Load>(port, first, count, rate * count / std::max(1, clients)));
    }
    auto runAll = [&](Clock::time_point end) {
        std::vector<std::thread> running;
        running.reserve(loads.size());
        for (auto& load : loads) running.emplace_back([&load, end] { load->Run(end); });
        for (std::thread& t : running) t.join();
    };
    // One second to warm up (connections, the database's first pages), then
    // the measured run.
    runAll(Clock::now() + std::chrono::seconds(1));
    for (auto& load : loads) {
        load->latencies.clear();
        for (auto& step : load->steps) step.clear();
        load->failed = 0;
        load->connections = 0;
    }
    const auto start = Clock::now();
    const double cpuBefore = CpuSeconds(pid);
    long peakDuringLoad = 0;
    std::thread watch([&, pid = pid] {
        while (Clock::now() - start < std::chrono::seconds(seconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            peakDuringLoad = std::max(peakDuringLoad, Memory(pid).first);
        }
    });
    runAll(start + std::chrono::seconds(seconds));
    watch.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(pid) - cpuBefore;
    const auto after = Memory(pid);

    std::vector<double> all;
    std::vector<double> steps[3];
    long failed = 0;
    long connections = 0;
    for (auto& load : loads) {
        all.insert(all.end(), load->latencies.begin(), load->latencies.end());
        for (size_t k = 0; k < 3; ++k)
            steps[k].insert(steps[k].end(), load->steps[k].begin(), load->steps[k].end());
        failed += load->failed;
        connections += load->connections;
    }
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) {
        return all.empty() ? 0.0
                           : all[static_cast<size_t>(p * static_cast<double>(all.size() - 1))];
    };
    std::printf(
        "clients %d, rate %.0f/s asked, %.1f s: %zu check-ins (%.0f per second), %ld "
        "failed, %ld new connections\n",
        clients, rate, elapsed, all.size(), static_cast<double>(all.size()) / elapsed, failed,
        connections);
    std::printf("check-in latency: median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
                percentile(0.5), percentile(0.99), all.empty() ? 0.0 : all.back());
    // Where a slow check-in lost its time: a request's own time, from its
    // send to its answer (the rest is the wait of a check-in that was due
    // while the one before it still ran).
    auto p99 = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(0.99 * static_cast<double>(v.size() - 1))];
    };
    std::printf(
        "99th percentile of each request: login %.2f ms, confirmation %.2f ms, post %.2f ms\n",
        p99(steps[0]), p99(steps[1]), p99(steps[2]));
    std::printf("server CPU: %.1f s, %.0f us per check-in\n", cpu,
                all.empty() ? 0.0 : cpu * 1e6 / static_cast<double>(all.size()));
    std::printf("server memory: %ld KiB idle, %ld KiB at most under load, peak %ld KiB\n",
                idle.first, peakDuringLoad, after.second);
    const auto stopAt = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::printf("stop on SIGTERM: %.0f ms\n",
                std::chrono::duration<double, std::milli>(Clock::now() - stopAt).count());
    pw::DeleteFolderTree(data);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && failed == 0 ? 0 : 1;
}
