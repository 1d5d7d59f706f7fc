// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace pw::cli {

// The Ed25519 public key (64 hex digits) whose signature a program update
// must carry. Fixed per executable at build time: the build's publisher key.
std::string_view CliPublisherKey();

}  // namespace pw::cli
