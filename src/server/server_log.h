// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pw::server {

// One line on stderr (the journal, under systemd): time, level, text. Any
// thread; lines never interleave. Control bytes from outside input are shown
// escaped so a client cannot forge lines.
void LogInfo(const std::string& text);
void LogError(const std::string& text);

// A text from outside, cut to a readable length and made printable.
std::string Printable(const std::string& text, size_t max = 120);

}  // namespace pw::server
