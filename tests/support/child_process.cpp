// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

// Runs a program through fork and execve with a pipe on each of its three standard streams. Two
// threads collect its output into strings under one mutex while a third feeds the input, so
// neither side stays stuck on a full pipe. WaitFor polls those strings while the child runs; Wait
// reaps the child, fixes exitCode_ and joins the threads. RunProcess goes through the whole cycle
// in one call.
extern char** environ;

namespace pw::test {

namespace {

// Runs until end of file or a read error, then closes the descriptor it was given. The lock covers
// only the append, so a blocked read never keeps WaitFor or Stdout() waiting.
void ReadAll(int fd, std::string& into, std::mutex& mutex) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::lock_guard lock(mutex);
        into.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& input,
                           const std::vector<std::string>& extraEnv) {
    int in[2], out[2], err[2];
    // Close-on-exec drops the child's spare pipe ends at execve. Without it the child would hold
    // the write end of its own input and never see it end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& e : extraEnv) env.push_back(e);
    // These arrays point into the strings of argv and env, so env must be complete before the
    // first pointer is taken. All of it is built before fork, as the child of a threaded process
    // should not allocate memory.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // dup2 clears close-on-exec on the copy, so descriptors 0, 1 and 2 survive execve.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execve(args[0], args.data(), envp.data());
        // Reached only when execve fails; 127 is the shell's code for a command not found. _exit
        // skips the exit handlers and stream buffers copied from the parent.
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's copies of the child's ends are closed by now, otherwise the readers would never
    // reach end of file.
    outReader_ = std::thread(ReadAll, out[0], std::ref(out_), std::ref(mutex_));
    errReader_ = std::thread(ReadAll, err[0], std::ref(err_), std::ref(mutex_));
    inWriter_ = std::thread([fd = in[1], input] {
        // This applies to the whole process. Writing to a child that has closed its input then
        // fails with an error, which ends the loop, instead of killing the test.
        signal(SIGPIPE, SIG_IGN);
        size_t done = 0;
        while (done < input.size()) {
            ssize_t n = ::write(fd, input.data() + done, input.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
    });
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && exitCode_ < 0) {
        ::kill(pid_, SIGKILL);
        Wait(std::chrono::seconds(30));
    }
    if (inWriter_.joinable()) inWriter_.join();
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
}

void ChildProcess::Signal(int signal) {
    // Once exitCode_ is set the child has been reaped and its pid may belong to another process,
    // so no signal is sent.
    if (pid_ > 0 && exitCode_ < 0) ::kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds bound) {
    // A reaped child cannot be waited for twice, so later calls return the stored code.
    if (exitCode_ >= 0) return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        usleep(5000);
    }
    // An exit with 3 gives 3; a child ended by SIGKILL (9) gives 128 + 9 = 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Joining the readers makes Stdout() and Stderr() complete once this returns.
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
    if (inWriter_.joinable()) inWriter_.join();
    return exitCode_;
}

bool ChildProcess::WaitFor(const std::string& text, const std::string& stream,
                           std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            const std::string& s = stream == "out" ? out_ : err_;
            // The whole output is searched on each round, so text that arrived split over two
            // reads is still found. The search precedes the deadline check, so even a zero bound
            // looks once.
            if (s.find(text) != std::string::npos) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        usleep(5000);
    }
}

bool ChildProcess::WaitForStderr(const std::string& text, std::chrono::milliseconds bound) {
    return WaitFor(text, "err", bound);
}
bool ChildProcess::WaitForStdout(const std::string& text, std::chrono::milliseconds bound) {
    return WaitFor(text, "out", bound);
}

std::string ChildProcess::Stdout() const {
    std::lock_guard lock(mutex_);
    return out_;
}

std::string ChildProcess::Stderr() const {
    std::lock_guard lock(mutex_);
    return err_;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         const std::vector<std::string>& extraEnv) {
    ChildProcess child(argv, input, extraEnv);
    ProcessResult r;
    r.exitCode = child.Wait();
    r.out = child.Stdout();
    r.err = child.Stderr();
    return r;
}

}  // namespace pw::test
