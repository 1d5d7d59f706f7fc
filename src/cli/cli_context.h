// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/error_log.h"
#include "core/app/main_thread.h"
#include "core/storage/global_settings.h"
#include "core/storage/tdm.h"

namespace pw::cli {

// A usage error: exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A failed command: exit code 1.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The program's state for one command: home folder, log, main thread and
// the data module with its settings loaded.
class Context {
  public:
    explicit Context(const std::string& homeOption);
    ~Context();

    const std::string& Home() const { return home_; }
    // A path the user gave, relative to the folder the command started in
    // (the command itself runs in the home folder).
    std::string UserPath(const std::string& path) const;
    ErrorLog& Log() { return log_; }
    QueueMainThread& Main() { return main_; }
    // Opens the database and loads the settings on first use.
    TDM& Dm();
    GlobalSettings& Settings() { return Dm().Settings(); }
    // Saves the settings before the command ends.
    void SaveSettingsAtEnd() { saveSettings_ = true; }
    void Finish();

  private:
    std::string startFolder_;
    std::string home_;
    std::string tempFolder_;
    ErrorLog log_;
    QueueMainThread main_;
    std::unique_ptr<TDM> dm_;
    WindowPlacement placement_;
    bool saveSettings_ = false;
};

// Arguments of one command after its name.
class Args {
  public:
    explicit Args(std::vector<std::string> args) : args_(std::move(args)) {}
    // Takes "--name VALUE" (or "--name=VALUE"); empty when absent.
    bool Option(const std::string& name, std::string& value);
    bool Flag(const std::string& name);
    // Every value of an option that takes several: "--id 1 3" as "--id 1
    // --id 3". After an option's first value, the words that follow are its
    // values too while they are whole numbers.
    std::vector<std::string> Options(const std::string& name);
    // The remaining arguments; an unknown "--option" is a usage error.
    std::vector<std::string> Rest();

  private:
    std::vector<std::string> args_;
};

int32_t ParseIdArg(const std::string& text);
// The bookmarks a command works on: every one with --all, else each --id N.
std::vector<int32_t> ChosenBookmarks(Context& context, Args& args, const std::string& command);
// Fails with "there is no bookmark N" for the first id that names none.
void RequireBookmarks(Context& context, const std::vector<int32_t>& ids);
DayNumber ParseDayArg(const std::string& text);
std::string OneLine(const std::string& text);

}  // namespace pw::cli
