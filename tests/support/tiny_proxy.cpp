// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tiny_proxy.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/local_http_server.h"

// Starts tinyproxy as a child process and keeps it for the life of the object. The constructor
// makes a temporary folder and calls TryStart up to three times; each try picks a port, writes the
// configuration, spawns the program and polls until the port accepts a connection or the child
// ends. pid_ is above zero only while there is a child to reap, and Stop relies on that. UseIn
// copies the address and login into the program's settings.
extern char** environ;

namespace pw::test {

namespace {

constexpr int kStartAttempts = 3;
// Bound for one attempt, so three silent attempts take about 45 seconds before the constructor
// gives up.
constexpr auto kReadyBound = std::chrono::seconds(15);

// Probes by making a real connection and closing it at once, without sending anything.
bool PortAccepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

std::string MakeTempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X characters in place, so
    // pattern ends up holding the real folder name.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pw-tinyproxy-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("TinyProxy: cannot create a temporary folder");
    }
    return pattern;
}

}  // namespace

std::string TinyProxy::Program() {
    for (const char* candidate : {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy"}) {
        if (::access(candidate, X_OK) == 0) return candidate;
    }
    return {};
}

TinyProxy::TinyProxy(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)) {
    std::string program = Program();
    if (program.empty()) throw std::runtime_error("TinyProxy: tinyproxy is not installed");
    folder_ = MakeTempFolder();
    std::string why;
    // The free port may be taken between choosing it and tinyproxy binding
    // it; another port is then tried.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (TryStart(program, why)) return;
    }
    // The destructor does not run when the constructor throws, so the folder is removed here.
    std::filesystem::remove_all(folder_);
    throw std::runtime_error("TinyProxy did not start: " + why);
}

bool TinyProxy::TryStart(const std::string& program, std::string& why) {
    // Chosen anew on each attempt, and the configuration is rewritten to match.
    port_ = UnusedLocalPort();
    std::string config = folder_ + "/tinyproxy.conf";
    std::string log = folder_ + "/tinyproxy.log";
    {
        // The enclosing block closes the stream, and so flushes the file, before tinyproxy is
        // started to read it.
        std::ofstream out(config, std::ios::trunc);
        out << "Port " << port_ << "\n"
            << "Listen 127.0.0.1\n"
            << "Timeout 60\n"
            << "MaxClients 50\n"
            << "Allow 127.0.0.1\n"
            << "LogLevel Info\n"
            << "LogFile \"" << log << "\"\n";
        if (!user_.empty()) out << "BasicAuth " << user_ << " " << password_ << "\n";
        if (!out) {
            why = "cannot write " + config;
            return false;
        }
    }

    std::string output = folder_ + "/output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output goes to a file rather than a pipe, so nobody has to drain it while the proxy runs.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so this must follow the opening of standard
    // output for both streams to share the file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // argv needs writable character pointers, hence named strings that live until the spawn is
    // done.
    std::string arg0 = program, dashD = "-d", dashC = "-c";
    char* argv[] = {arg0.data(), dashD.data(), dashC.data(), config.data(), nullptr};
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn leaves the pid unspecified on failure, so it is reset before Stop can see
        // it.
        pid_ = -1;
        why = "cannot run " + program;
        return false;
    }

    auto deadline = std::chrono::steady_clock::now() + kReadyBound;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG makes this a quick look: the pid comes back only if the child has already ended,
        // for example because its port was taken.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped at this point and its number may be reused, so Stop must not
            // signal it.
            pid_ = -1;
            std::ifstream in(output);
            std::stringstream text;
            text << in.rdbuf() << Log();
            why = "tinyproxy ended at start-up: " + text.str();
            return false;
        }
        if (PortAccepts(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Ends the silent child, so that the next attempt does not leave it running when pid_ is
    // overwritten.
    Stop();
    why = "tinyproxy did not accept connections on port " + std::to_string(port_);
    return false;
}

void TinyProxy::Stop() {
    // The guard matters: kill with -1 would signal every process the user may signal. After the
    // kill, waitpid reaps the child so no zombie stays behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

TinyProxy::~TinyProxy() {
    // Comes before the removal because a running tinyproxy still writes its log into the folder.
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void TinyProxy::UseIn(GlobalSettings& settings) const {
    settings.ProxyActive = true;
    settings.ProxyServer = Host();
    settings.ProxyPort = Port();
    // Without a user, authentication is switched off and the name and password are still assigned,
    // so values from an earlier proxy do not linger.
    settings.ProxyAuthentication = !user_.empty();
    settings.ProxyUsername = user_;
    settings.ProxyPassword = password_;
}

std::string TinyProxy::Log() const {
    // Opened afresh on each call, so the text is current; a log that does not exist yet gives an
    // empty string.
    std::ifstream in(folder_ + "/tinyproxy.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace pw::test
