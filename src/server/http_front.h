// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace pw::server {

struct ServeOptions {
    std::string dataDir;
    // Loopback by default: the server is meant to sit behind a reverse proxy
    // that terminates TLS.
    std::string bind = "127.0.0.1";
    int port = 8080;  // 0: any free port (announced on stderr)
    // The public address installer links start with, such as
    // "https://updates.example.org"; empty: taken from the request's Host.
    std::string publicUrl;
    // Workers that answer complete requests; the reading and writing is one
    // event loop's.
    int threads = 16;
    // Each request must arrive whole (headers and body) within this long of
    // its first byte; a new connection must start one within it.
    int readTimeoutSeconds = 10;
    // An answer no byte of which moves for this long is dropped.
    int writeTimeoutSeconds = 30;
    // The largest request body accepted, however framed (the check-in post
    // is a few hundred bytes).
    size_t maxBodyBytes = 16 * 1024;
};

// Serves the update protocol and the published installers until SIGINT or
// SIGTERM, from one event loop (epoll) and a pool of workers. Announces "Listening on
// http://HOST:PORT" on stderr once it accepts connections. Returns the process exit code.
int Serve(const ServeOptions& options);

}  // namespace pw::server
