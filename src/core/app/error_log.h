// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace pw {

class MainThread;

// Levels of a log line; any other value is a plain line counted as an error.
constexpr int kLogError = 0;
constexpr int kLogDebug = 10000;
constexpr int kLogExtendedDebug = 10001;

// The log file's previous part, kept once when it is rotated: "<log>.old".
constexpr const char* kOldLogSuffix = ".old";

struct LogColor {
    int red = 0, green = 0, blue = 0;
    bool operator==(const LogColor&) const = default;
};

constexpr LogColor kColorRed{255, 0, 0};
constexpr LogColor kColorMaroon{128, 0, 0};
constexpr LogColor kColorBlue{0, 0, 255};
constexpr LogColor kColorNavy{0, 0, 128};
constexpr LogColor kColorAqua{0, 255, 255};
constexpr LogColor kColorTeal{0, 128, 128};

// One line as the log window shows it and the log file stores it.
struct LogLine {
    std::string message;   // shown in the window, without prefix
    std::string fileText;  // written to the file: prefix + message
    std::string location;  // "Module (line)"
    int level = kLogError;
    LogColor color;
};

// Receives every line recorded in the window (the error log window, the
// CLI's stderr echo). Called on the main thread with the line lock held: do
// not add lines from inside.
class ErrorLogListener {
  public:
    virtual ~ErrorLogListener() = default;
    virtual void OnLogLine(const LogLine& line) = 0;
};

// The program's one error log: the lines since start (held by the listeners),
// their count, and the log file that receives every line.
class ErrorLog {
  public:
    // logFilePath: the log file, normally "<home>/Pagewren.ERR"; empty writes
    // no file.
    explicit ErrorLog(std::string logFilePath);
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    // The hand-over PostLine uses; without one, posted lines are added on the
    // calling thread under the line lock.
    void SetMainThread(MainThread* mainThread) { mainThread_ = mainThread; }
    void AddListener(ErrorLogListener* listener);
    void RemoveListener(ErrorLogListener* listener);

    // Main thread only.
    void AddLine(const std::string& message, int level, const std::string& location);
    // Any thread; returns after the line has been added.
    void PostLine(const std::string& message, int level, const std::string& location);
    // AddLine on the main thread, PostLine elsewhere.
    void Line(const std::string& message, int level, const std::string& location);
    // Sends text to the debugger output (stderr when PAGEWREN_TRACE is set).
    static void TraceLine(const std::string& message);
    // Appends "<date> - <location> - <text>\r\n" to the log file. Silent when
    // the file cannot be opened.
    void AppendToLogFile(const std::string& text, const std::string& location);

    int ErrorCount() const { return errorCount_.load(); }
    LogColor LastColor() const;
    bool ShowExtendedDebug() const { return showExtendedDebug_; }
    void SetShowExtendedDebug(bool on) { showExtendedDebug_ = on; }
    // Once the program is ending, lines go to the file and the trace only.
    void SetTerminating(bool terminating) { terminating_ = terminating; }
    const std::string& LogFilePath() const { return logFilePath_; }
    // The size at which the file is rotated (default kDefaultLogFileBytes).
    void SetMaxFileBytes(uint64_t bytes) { maxFileBytes_ = bytes; }

    static constexpr uint64_t kDefaultLogFileBytes = uint64_t{10} << 20;
    // Identical lines in a row written before the rest are only counted.
    static constexpr int kRepeatsWritten = 3;

  private:
    std::string logFilePath_;
    MainThread* mainThread_ = nullptr;
    mutable std::recursive_mutex lineLock_;
    std::mutex postLock_;
    std::mutex fileLock_;
    std::vector<ErrorLogListener*> listeners_;
    LogColor lastColor_ = kColorMaroon;
    std::atomic<int> errorCount_{0};
    bool showExtendedDebug_ = false;
    std::atomic<bool> terminating_{false};
    uint64_t maxFileBytes_ = kDefaultLogFileBytes;
    std::string lastFileText_;  // under fileLock_
    int repeats_ = 0;
};

// The process-wide log that modules write to. Null until the program (or a
// test) installs one; lines written then go to the trace only.
ErrorLog* TheErrorLog();
void SetTheErrorLog(ErrorLog* log);
// Writes a line to the installed log from any thread.
void LogLineTo(const std::string& message, int level, const std::string& location);

// "Module (line)" for a source file path and line.
std::string SourceLocation(const char* file, int line);

}  // namespace pw

// The caller's location, as every log line carries it.
#define PW_HERE (::pw::SourceLocation(__FILE__, __LINE__))
