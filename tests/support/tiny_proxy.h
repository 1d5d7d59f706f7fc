// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>

#include "core/storage/global_settings.h"

namespace pw::test {

// A real tinyproxy on 127.0.0.1 at a free port, run in the foreground from a
// generated configuration in a temporary folder, that only accepts local
// clients. With a user name it demands basic authentication with that user
// and password. The constructor returns once the port accepts connections
// and throws std::runtime_error (with tinyproxy's own output) when it cannot
// start; the destructor kills it and removes the folder.
//
//   TinyProxy proxy("alice", "s3cret");
//   proxy.UseIn(settings);  // the program's settings now go through it
class TinyProxy {
  public:
    explicit TinyProxy(std::string user = {}, std::string password = {});
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    std::string Host() const { return "127.0.0.1"; }
    int Port() const { return port_; }
    // Turns the proxy on in `settings` and points it here, with basic
    // authentication as this proxy's user when it has one.
    void UseIn(GlobalSettings& settings) const;

    // What tinyproxy wrote to its log so far (for failure messages).
    std::string Log() const;

    // The tinyproxy program, or empty when it is not installed.
    static std::string Program();

  private:
    bool TryStart(const std::string& program, std::string& why);
    void Stop();

    std::string user_;
    std::string password_;
    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace pw::test
