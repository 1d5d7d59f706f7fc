// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace pw {

// A database that cannot be opened, read or written. The text says what went
// wrong and with which file, ready to show to the user or log.
class StorageError : public std::runtime_error {
  public:
    explicit StorageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pw
