// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/paths.h"

namespace pw {

// Guards a home folder with a non-blocking flock on an open descriptor. fd_ carries the ownership:
// -1 means no lock, and a move hands the descriptor over so that one object closes it. TryAcquire
// gives up a lock already held before trying again, and on failure notes whether another holder
// was the cause, which GlobalStartup uses to choose between forwarding and an error message.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(other.fd_), heldElsewhere_(other.heldElsewhere_), error_(std::move(other.error_)) {
    other.fd_ = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        heldElsewhere_ = other.heldElsewhere_;
        error_ = std::move(other.error_);
        other.fd_ = -1;
    }
    return *this;
}

bool InstanceLock::TryAcquire(const std::string& homeFolder) {
    Release();
    heldElsewhere_ = false;
    error_.clear();
    const std::string path = JoinPath(homeFolder, "Pagewren.lock");
    // The lock belongs to the open file, so a descriptor inherited across exec could keep it held
    // after this process ends; O_CLOEXEC prevents that.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read first, before building the text or closing the file can change it.
        heldElsewhere_ = errno == EWOULDBLOCK;
        error_ = heldElsewhere_ ? "another Pagewren is running on " + homeFolder
                                : "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

std::string InstanceSocketName(const std::string& internalName) {
    return internalName + "-" + std::to_string(::getuid());
}

}  // namespace pw
