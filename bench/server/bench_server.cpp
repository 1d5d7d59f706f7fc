// SPDX-License-Identifier: GPL-3.0-or-later
// Load on pagewren-server: check-ins per second with many concurrent clients
// on loopback, and the server's memory. Not a test; see bench/README.md.
//
//   bench_server [CLIENTS [SECONDS]]      (default 50 clients, 10 seconds)
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// One whole check-in as the client makes it: two login steps and the post.
// Empty on success, else what failed.
std::string CheckIn(httplib::Client& http, const std::string& machine) {
    auto id = http.Get(("/pw/login.php?PWMachine=" + machine).c_str());
    if (!id) return "login: " + httplib::to_string(id.error());
    if (id->status != 200 || id->body.find("ERROR") != std::string::npos)
        return "login: " + id->body;
    auto ok = http.Get(("/pw/login.php?LoginType=1&PWLoginId=" + id->body).c_str());
    if (!ok) return "confirmation: " + httplib::to_string(ok.error());
    if (ok->body != "OK") return "confirmation: " + ok->body;
    auto answer = http.Post(
        "/pw/RecordKeeper.php",
        "Login_Id=" + id->body + "&Version=2.0.0.6&Request=2003-01-01|0|0|NA|10|10&Subscription=",
        "application/x-www-form-urlencoded");
    if (!answer) return "post: " + httplib::to_string(answer.error());
    if (answer->status != 200) return "post: status " + std::to_string(answer->status);
    return {};
}

// The server on a free port with its data in `dir`; its pid and port.
std::pair<pid_t, int> StartServer(const std::string& dir, int threads) {
    int err[2];
    if (pipe(err) != 0) return {-1, 0};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], 2);
        close(err[0]);
        const std::string t = std::to_string(threads);
        execl(PAGEWREN_SERVER, PAGEWREN_SERVER, "serve", "--port", "0", "--data", dir.c_str(),
              "--threads", t.c_str(), static_cast<char*>(nullptr));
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

}  // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? std::atoi(argv[1]) : 50;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    char dirTemplate[] = "/tmp/pagewren-bench-XXXXXX";
    const std::string data = mkdtemp(dirTemplate) ? dirTemplate : "";
    const auto [pid, port] = StartServer(data, clients);
    if (data.empty() || port <= 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const auto idle = Memory(pid);

    std::atomic<bool> stop{false};
    std::atomic<long> done{0}, failed{0};
    std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", port);
            // A connection per request, as the real client's login requests
            // (HTTP/1.0) make them.
            http.set_tcp_nodelay(true);  // as libcurl, the real client, does
            const std::string machine =
                pw::EncipherMachineRecord("0|0||||" + std::to_string(1000 + c) + "|1|2.0.0.6");
            while (!stop) {
                const auto t0 = Clock::now();
                const std::string failure = CheckIn(http, machine);
                if (failure.empty()) {
                    ++done;
                    latencies[static_cast<size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                } else if (++failed <= 5) {
                    std::fprintf(stderr, "check-in failed: %s\n", failure.c_str());
                }
            }
        });
    }
    long peakDuringLoad = 0;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        peakDuringLoad = std::max(peakDuringLoad, Memory(pid).first);
    }
    stop = true;
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const auto after = Memory(pid);

    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) {
        return all.empty() ? 0.0
                           : all[static_cast<size_t>(p * static_cast<double>(all.size() - 1))];
    };
    std::printf("clients %d, %.1f s: %ld check-ins (%.0f per second), %ld failed\n", clients,
                elapsed, done.load(), static_cast<double>(done.load()) / elapsed, failed.load());
    std::printf("check-in latency: median %.2f ms, 99th percentile %.2f ms\n", percentile(0.5),
                percentile(0.99));
    std::printf("server memory: %ld KiB idle, %ld KiB at most under load, peak %ld KiB\n",
                idle.first, peakDuringLoad, after.second);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pw::DeleteFolderTree(data);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && failed == 0 ? 0 : 1;
}
