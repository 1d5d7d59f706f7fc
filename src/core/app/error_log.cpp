// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/error_log.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/app/main_thread.h"
#include "core/base/clock.h"
#include "core/base/date_format.h"

namespace pw {

// Takes log lines from any thread, colours and counts them, appends them to the log file and hands
// them to the listeners. Line is the usual entry: on the main thread it calls AddLine directly,
// from others it goes through PostLine, which has the main thread do it. Once the log is
// terminating, lines go only to the file and the trace. Free functions at the end reach one
// process-wide log.
ErrorLog::ErrorLog(std::string logFilePath) : logFilePath_(std::move(logFilePath)) {}

void ErrorLog::AddListener(ErrorLogListener* listener) {
    std::lock_guard lock(lineLock_);
    listeners_.push_back(listener);
}

void ErrorLog::RemoveListener(ErrorLogListener* listener) {
    // AddLine holds the same lock while it calls the listeners, so after a removal from another
    // thread no call to that listener is still under way.
    std::lock_guard lock(lineLock_);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

LogColor ErrorLog::LastColor() const {
    std::lock_guard lock(lineLock_);
    return lastColor_;
}

void ErrorLog::AddLine(const std::string& message, int level, const std::string& location) {
    std::lock_guard lock(lineLock_);
    // On this path the text gets no "Error: " prefix, and neither the error count nor the colour
    // changes.
    if (terminating_) {
        TraceLine(message);
        AppendToLogFile(message, location);
        return;
    }
    LogLine line;
    line.message = message;
    line.location = location;
    line.level = level;
    LogColor color = lastColor_;
    switch (level) {
        case kLogError:
            // Successive lines of one kind alternate between two shades to stay apart: errors go
            // maroon, red, maroon. Lines of other levels keep the last colour.
            color = lastColor_ == kColorMaroon ? kColorRed : kColorMaroon;
            line.fileText = "Error: " + message;
            break;
        case kLogDebug:
            color = lastColor_ == kColorNavy ? kColorBlue : kColorNavy;
            line.fileText = "Debug: " + message;
            break;
        case kLogExtendedDebug:
            color = lastColor_ == kColorAqua ? kColorTeal : kColorAqua;
            line.fileText = "Debug (EU): " + message;
            break;
        default:
            line.fileText = message;
            break;
    }
    lastColor_ = color;
    line.color = color;

    bool shown = true;
    if (level == kLogDebug) {
        AppendToLogFile(line.fileText, location);
        TraceLine(line.fileText);
    } else if (level == kLogExtendedDebug) {
        shown = showExtendedDebug_;
        if (shown) AppendToLogFile(line.fileText, location);
    } else {
        // Whatever is not one of the two debug levels counts, plain messages included. The command
        // line derives its exit status from this count.
        errorCount_.fetch_add(1);
        AppendToLogFile(line.fileText, location);
    }
    if (shown) {
        for (ErrorLogListener* l : listeners_) l->OnLogLine(line);
    }
}

void ErrorLog::PostLine(const std::string& message, int level, const std::string& location) {
    std::lock_guard post(postLock_);
    if (mainThread_ && !terminating_) {
        // Sync is called with postLock_ held, so posting threads take turns. The lambda captures
        // by reference and must have run before Sync returns.
        mainThread_->Sync([&] { AddLine(message, level, location); });
    } else {
        AddLine(message, level, location);
    }
}

void ErrorLog::Line(const std::string& message, int level, const std::string& location) {
    if (!mainThread_ || mainThread_->IsMainThread()) {
        AddLine(message, level, location);
    } else {
        PostLine(message, level, location);
    }
}

void ErrorLog::TraceLine(const std::string& message) {
    // The environment is read at the first call only; setting the variable later has no effect.
    static const bool enabled = std::getenv("PAGEWREN_TRACE") != nullptr;
    if (enabled) std::fprintf(stderr, "%s\n", message.c_str());
}

void ErrorLog::AppendToLogFile(const std::string& text, const std::string& location) {
    if (logFilePath_.empty()) return;
    const std::string date = FormatDate(TheClock().Today(), kShortDateFormat);
    std::string record = date + " - " + location + " - " + text + "\r\n";
    std::lock_guard lock(fileLock_);
    // A line repeated over and over (a script logging in a loop) is written
    // a few times, then once more as a count when another line comes.
    if (text == lastFileText_) {
        // If kRepeatsWritten were 3, ten equal lines would give four records, the first and three
        // repeats. The next different line finds repeats_ at 9 and notes 9 - 3 = 6 more. Only the
        // text is compared, not the location.
        if (++repeats_ > kRepeatsWritten) return;
    } else {
        if (repeats_ > kRepeatsWritten) {
            record = date + " - " + location + " - (the line before was repeated " +
                     std::to_string(repeats_ - kRepeatsWritten) + " more times)\r\n" + record;
        }
        lastFileText_ = text;
        repeats_ = 0;
    }
    int fd = ::open(logFilePath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0644);
    // A log that cannot be opened drops the record silently; there is nowhere else to report it.
    if (fd < 0) return;
    // Past its size the file becomes "<log>.old" (one older file is kept).
    struct stat info {};
    // With a limit of 1000 bytes, a file of 950 and a record of 100 make 1050, so the file is
    // renamed and the record starts a new one. An empty file is never renamed, even for a record
    // above the limit.
    if (::fstat(fd, &info) == 0 &&
        static_cast<uint64_t>(info.st_size) + record.size() > maxFileBytes_ && info.st_size > 0) {
        ::close(fd);
        ::rename(logFilePath_.c_str(), (logFilePath_ + kOldLogSuffix).c_str());
        fd = ::open(logFilePath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
    }
    size_t done = 0;
    // write may take only part of the record, so the rest is sent again from where it stopped. An
    // interrupted call is retried; other errors give up the remainder.
    while (done < record.size()) {
        ssize_t n = ::write(fd, record.data() + done, record.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

namespace {
// Atomic because lines may come from any thread while the log is set or cleared. The pointer does
// not own the log.
std::atomic<ErrorLog*> gLog{nullptr};
}

ErrorLog* TheErrorLog() {
    return gLog.load();
}
void SetTheErrorLog(ErrorLog* log) {
    gLog.store(log);
}

void LogLineTo(const std::string& message, int level, const std::string& location) {
    if (ErrorLog* log = TheErrorLog()) {
        log->Line(message, level, location);
    } else {
        ErrorLog::TraceLine(message);
    }
}

// Gives "error_log (12)" for "core/app/error_log.cpp" and 12. The name is cut at its first dot, so
// "a.b.cpp" becomes "a".
std::string SourceLocation(const char* file, int line) {
    const char* base = std::strrchr(file, '/');
    std::string name = base ? base + 1 : file;
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return name + " (" + std::to_string(line) + ")";
}

}  // namespace pw
