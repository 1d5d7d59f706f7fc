// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_log.h"

#include <cstdio>
#include <mutex>

#include "server/record_store.h"

namespace pw::server {

namespace {

// Writes time-stamped log lines to stderr and makes outside text fit to put into them. A line is
// built whole before logMutex is taken; the lock covers just the write and the flush.
std::mutex logMutex;

void Write(const char* level, const std::string& text) {
    const std::string line = UtcNow() + " " + level + ": " + text + "\n";
    std::lock_guard lock(logMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void LogInfo(const std::string& text) {
    Write("info", text);
}

void LogError(const std::string& text) {
    Write("error", text);
}

std::string Printable(const std::string& text, size_t max) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A newline becomes the four characters \x0a. Bytes from 0x80 up pass unchanged, so UTF-8
        // letters are not escaped.
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > max) out += "...";
    return out;
}

}  // namespace pw::server
