// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_context.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/app/exe_version.h"
#include "core/app/global_startup.h"
#include "core/base/date_format.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/storage/settings_store.h"

namespace pw::cli {

namespace {

// A home, data folder or database file that cannot be written is read
// only; a missing data folder is created as ever.
bool OnlyReadable(const std::string& dataPath) {
    const std::string file = dataPath + TDM::kDatabaseFileName;
    // Without a database file the answer is false even in a folder that cannot be written, so the
    // ordinary open is tried there.
    if (!FolderExists(dataPath) || access(file.c_str(), F_OK) != 0) return false;
    return access(dataPath.c_str(), W_OK) != 0 || access(file.c_str(), W_OK) != 0;
}

// The result ends in a slash so that UserPath can simply append to it. When getcwd fails it is
// empty, and UserPath then hands relative paths back unchanged.
std::string CurrentFolder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? WithTrailingSlash(buf) : std::string();
}

}  // namespace

// startFolder_ has to be taken before the chdir below, and home_ declared before log_, whose file
// name is built from it. A throw from the first two checks skips the destructor, but neither the
// global log nor the temporary folder is set by then.
Context::Context(const std::string& homeOption)
    : startFolder_(CurrentFolder()),
      home_(ResolveHomeFolder(homeOption)),
      log_(home_ + "Pagewren.ERR") {
    if (!ForceFolders(home_) || !FolderExists(home_))
        throw CommandError{"cannot create the home folder " + home_};
    if (chdir(home_.c_str()) != 0) throw CommandError{"cannot enter the home folder " + home_};
    GlobalStartupStruct& g = TheStartup();
    TExeVersion version;
    g.FileVersion = version.FileVersion();
    g.InternalName = version.InternalName().empty() ? "Pagewren" : version.InternalName();
    g.ExePath = OwnExecutablePath();
    g.ExeName = ExtractFileName(g.ExePath);
    g.AppFolder = home_;
    // A temporary folder of this process alone: the window's may be in use.
    std::string pattern = DefaultTempPath(g.InternalName) + "-cli-XXXXXX";
    // mkdtemp writes the real name over the X's in place, so pattern then names the new folder. On
    // failure tempFolder_ stays empty and the destructor deletes nothing.
    if (mkdtemp(pattern.data())) {
        tempFolder_ = pattern;
        g.TempFolder = pattern + "/";
    }
    log_.SetMainThread(&main_);
    SetTheErrorLog(&log_);
}

// The data module goes first, while log_, which its callback writes to, the global log and the
// temporary folder are still there. The global pointer is cleared because log_ dies with this
// object.
Context::~Context() {
    dm_.reset();
    SetTheErrorLog(nullptr);
    if (!tempFolder_.empty()) DeleteFolderTree(tempFolder_);
}

std::string Context::UserPath(const std::string& path) const {
    return path.empty() || path[0] == '/' ? path : startFolder_ + path;
}

TDM& Context::Dm() {
    if (!dm_) {
        GlobalSettings& s = TheSettings();
        s.DataPath = home_ + "Data/";
        TDM::Options options;
        options.readOnly = OnlyReadable(s.DataPath);
        if (options.readOnly)
            std::fprintf(stderr,
                         "pagewren-cli: %s cannot be written: reading only, nothing can be "
                         "changed\n",
                         s.DataPath.c_str());
        try {
            dm_ = std::make_unique<TDM>(s.DataPath, s, options);
        } catch (const StorageError& e) {
            // dm_ is still empty here, so a later call would try the open again.
            throw CommandError{e.what()};
        }
        dm_->SetLog([this](const std::string& m, int level, const std::string& where) {
            log_.Line(m, level, where);
        });
        LoadSettings(*dm_, placement_);
        // Set after LoadSettings, so that nothing loaded there can override it.
        s.LockedDown = false;
    }
    return *dm_;
}

// The destructor does not call this, so changed settings are stored only when it runs. It does not
// open the database just to save.
void Context::Finish() {
    if (saveSettings_ && dm_) SaveSettings(*dm_, placement_);
}

// Cuts the first match out of args_ and leaves value alone when there is none. The word after the
// name is taken whatever it looks like: "--days --all" gives "--all".
bool Args::Option(const std::string& name, std::string& value) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            if (i + 1 >= args_.size()) throw UsageError{name + " needs a value"};
            value = args_[i + 1];
            args_.erase(args_.begin() + static_cast<long>(i),
                        args_.begin() + static_cast<long>(i) + 2);
            return true;
        }
        // "--id=3" gives "3" and "--id=" an empty value, while "--idx=3" does not match "--id".
        if (args_[i].rfind(name + "=", 0) == 0) {
            value = args_[i].substr(name.size() + 1);
            args_.erase(args_.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

// Only the first occurrence is removed; a repeated flag stays behind and Rest refuses it as
// unknown.
bool Args::Flag(const std::string& name) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            args_.erase(args_.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

std::vector<std::string> Args::Options(const std::string& name) {
    std::vector<std::string> values;
    std::string v;
    for (;;) {
        // Where the option stood, so that the numbers after its value can follow.
        size_t at = 0;
        while (at < args_.size() && args_[at] != name && args_[at].rfind(name + "=", 0) != 0) ++at;
        // The scan above uses the same test as Option, so at is the place where Option cuts and
        // then points at the word behind the value. From "--id 1 3 x", Option leaves "3 x" with at
        // 0; 3 is taken and x stays.
        if (!Option(name, v)) break;
        values.push_back(v);
        int32_t n = 0;
        while (at < args_.size() && !args_[at].empty() &&
               args_[at].find_first_not_of("0123456789") == std::string::npos &&
               TryParseInt(args_[at], n)) {
            values.push_back(args_[at]);
            args_.erase(args_.begin() + static_cast<long>(at));
        }
    }
    return values;
}

// Call this after the options have been taken, or a known one still in args_ is refused. A bare
// "-" or "--" passes as a plain word.
std::vector<std::string> Args::Rest() {
    for (const auto& a : args_)
        if (a.size() > 2 && a.rfind("--", 0) == 0) throw UsageError{"unknown option " + a};
    return args_;
}

int32_t ParseIdArg(const std::string& text) {
    int32_t id = 0;
    if (!TryParseInt(text, id) || id < 0) throw UsageError{"\"" + text + "\" is not a bookmark id"};
    return id;
}

std::vector<int32_t> ChosenBookmarks(Context& context, Args& args, const std::string& command) {
    // Taken before --id, which would otherwise swallow the flag as its value in "--id --all".
    const bool all = args.Flag("--all");
    const std::vector<std::string> idTexts = args.Options("--id");
    // The two sides are equal when both forms were given or neither was, and both cases are
    // refused.
    if (all == !idTexts.empty()) throw UsageError{command + " takes --all or one or more --id N"};
    std::vector<int32_t> ids;
    if (all) {
        for (const Content_Info& c : context.Dm().AllContent()) ids.push_back(c.id);
    } else {
        for (const auto& t : idTexts) ids.push_back(ParseIdArg(t));
    }
    return ids;
}

// Run before the real work, so that a wrong id stops the command before it has written anything.
void RequireBookmarks(Context& context, const std::vector<int32_t>& ids) {
    for (int32_t id : ids)
        if (!context.Dm().LoadContent(id))
            throw CommandError{"there is no bookmark " + std::to_string(id)};
}

DayNumber ParseDayArg(const std::string& text) {
    DateTime when;
    if (!ParseIsoDateTime(text, when))
        throw UsageError{"\"" + text + "\" is not a date (YYYY-MM-DD)"};
    return when.day;
}

// Keeps a title from breaking the tab-separated listings. Each character is replaced by itself, so
// "\r\n" becomes two spaces.
std::string OneLine(const std::string& text) {
    std::string out = text;
    for (auto& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace pw::cli
