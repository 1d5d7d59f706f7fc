// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/instance_lock.h"
#include "core/base/day.h"

namespace pw {

// The process-wide start-up record; GlobalStartup fills it, afterwards it is
// only read.
struct GlobalStartupStruct {
    std::string AppFolder;   // the home folder, with a trailing "/"; also the current folder
    std::string ExeName;     // file name of the executable
    std::string ExePath;     // full path of the executable (%APPLICATION%)
    std::string TempFolder;  // private temporary folder with a trailing "/"; empty until prepared
    std::string KeyFile;     // the proxy password's key inside a --home; empty: the user's own
    bool Developer = false;
    std::string FileVersion;
    std::string InternalName;
    std::unique_ptr<InstanceLock> InstanceMutex;  // held until the program ends
    std::vector<std::string> ImportPaths;         // the "/i" paths, in order
};

GlobalStartupStruct& TheStartup();
// Whether the automatic update check may run while the window opens.
bool& AutoUpdateAllowed();

// What the start-up needs from its front end.
struct StartupHooks {
    // "HIDE", "SHOW" or a status text for the splash window.
    std::function<void(const std::string&)> status;
    // A notice with a caption (the "/?" box, the temporary folder failure).
    std::function<void(const std::string& text, const std::string& caption)> message;
    // Another instance holds the home: hand it the restore request and the
    // import paths. Returns whether a running instance was reached.
    std::function<bool(const std::vector<std::string>& importPaths)> forward;
};

// Options of this platform that come before the program's own switches.
struct ProgramOptions {
    std::string home;       // --home DIR
    bool hasToday = false;  // --today YYYY-MM-DD[THH:MM:SS]
    DateTime today;
    std::string error;  // a malformed option; empty when all is well
};

// Reads --home and --today (as "--home DIR" or "--home=DIR") anywhere in the
// arguments; args[0] is the program path.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& args);

// The command line, read once: the front end takes what it needs before the
// start-up (the home for its single-instance channel, --today, a malformed
// option) and hands the same record to GlobalStartup.
struct CommandLine {
    std::string program;                   // args[0]
    ProgramOptions options;                // --home and --today
    std::string home;                      // the home folder they settle (ResolveHomeFolder)
    std::vector<std::string> importPaths;  // the "/i" paths, in order
    bool autoUpdateOff = false;            // "/UPDATED" or "/-AUTOUPDATE"
    std::optional<bool> developer;         // the last of "/+DEVELOPER" and "/-DEVELOPER"
    int helpRequests = 0;                  // each "/?" shows the switch help once
};

// Reads the whole command line (switches ignore case); args[0] is the program path.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The home folder: the --home option, else PAGEWREN_HOME, else
// $XDG_DATA_HOME/pagewren/, else ~/.local/share/pagewren/. With a trailing "/".
std::string ResolveHomeFolder(const std::string& homeOption);

// The private temporary folder's default path (without trailing "/"):
// $TMPDIR, else TEMP, else TMP, else /tmp, then "/<InternalName>-<uid>".
std::string DefaultTempPath(const std::string& internalName);

// Takes the group's and others' access away from the home folder (0700),
// its data folder and the program's files in it (0600: the database, the
// log, the output page, the key) where they have it. Links are left alone.
void MakeHomePrivate(const std::string& homeFolder);

// Empties and recreates a private temporary folder (mode 0700, owned by us).
// False when it cannot be used.
bool PrepareTempFolder(const std::string& path);

// Settles the home folder and the switches, takes the single-instance lock
// and prepares the temporary folder.
// Returns 1 to go on, 0 when another instance runs (the request was
// forwarded), -1 when the temporary folder or the home cannot be used.
// defaultsFile is the installation defaults file (tests pass their own).
int GlobalStartup(const CommandLine& line, const StartupHooks& hooks, bool prepareTempFolder,
                  const std::string& defaultsFile = "/etc/pagewren/defaults.conf");
// The same on ParseCommandLine(args).
int GlobalStartup(const std::vector<std::string>& args, const StartupHooks& hooks,
                  bool prepareTempFolder,
                  const std::string& defaultsFile = "/etc/pagewren/defaults.conf");

extern const char* const kTempFolderFailureText;
extern const char* const kTempFolderFailureCaption;
extern const char* const kSwitchHelpText;
extern const char* const kSwitchHelpCaption;

}  // namespace pw
