// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pw::test {

// A program run as a child process with its standard input fed from a
// string and its output collected by background threads. The destructor
// kills a child that is still running.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const std::string& input = {},
                 const std::vector<std::string>& extraEnv = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Signal(int signal);
    // Waits for the end (killing the child after the bound); returns the exit
    // code, or 128 + signal for a child ended by a signal.
    int Wait(std::chrono::milliseconds bound = std::chrono::seconds(120));
    // Waits until the output so far contains `text` (or the bound passes).
    bool WaitForStderr(const std::string& text,
                       std::chrono::milliseconds bound = std::chrono::seconds(60));
    bool WaitForStdout(const std::string& text,
                       std::chrono::milliseconds bound = std::chrono::seconds(60));
    std::string Stdout() const;
    std::string Stderr() const;
    pid_t Pid() const { return pid_; }

  private:
    bool WaitFor(const std::string& text, const std::string& stream,
                 std::chrono::milliseconds bound);

    pid_t pid_ = -1;
    int exitCode_ = -1;
    mutable std::mutex mutex_;
    std::string out_, err_;
    std::thread outReader_, errReader_, inWriter_;
};

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = {},
                         const std::vector<std::string>& extraEnv = {});

}  // namespace pw::test
