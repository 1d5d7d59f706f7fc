// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace pw {

// The single-instance lock of one home folder: an exclusive lock on
// "<home>/Pagewren.lock", held while the owner lives. The window holds it for
// its whole run; the CLI takes it for a download run, so the two never run
// downloads on one home at once.
class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when the lock was taken; false when another process holds it or
    // the file cannot be made (error() says which).
    bool TryAcquire(const std::string& homeFolder);
    void Release();
    bool Held() const { return fd_ >= 0; }
    // True after a failed TryAcquire because another process holds the lock.
    bool HeldElsewhere() const { return heldElsewhere_; }
    const std::string& Error() const { return error_; }

  private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

// Name of the per-user local socket through which a second start talks to
// the running window: "<InternalName>-<uid>".
std::string InstanceSocketName(const std::string& internalName);

}  // namespace pw
