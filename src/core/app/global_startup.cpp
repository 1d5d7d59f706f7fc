// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/global_startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/app/defaults_key.h"
#include "core/app/exe_version.h"
#include "core/base/date_format.h"
#include "core/base/paths.h"
#include "core/base/text.h"

namespace pw {

// Turns the arguments, the environment and a defaults file into a ready home folder and a filled
// start-up record. ParseCommandLine gathers the switches and settles the home; GlobalStartup then
// works in a fixed order: home folder, instance lock, access rights, current folder, stored
// defaults, switches and last the temporary folder. Its results stay in the two process-wide
// objects behind TheStartup and AutoUpdateAllowed. The front end is reached solely through the
// hooks, each of which may be unset.
const char* const kTempFolderFailureText =
    "Please have System Administrator create a Temporary Directory!";
const char* const kTempFolderFailureCaption = "Unable to read/write a Temporary Directory!";
const char* const kSwitchHelpText = "/-AUTOUPDATE = Skip Auto Update Feature";
const char* const kSwitchHelpCaption = "Command Line Parameters";

GlobalStartupStruct& TheStartup() {
    static GlobalStartupStruct startup;
    return startup;
}

bool& AutoUpdateAllowed() {
    static bool allowed = true;
    return allowed;
}

namespace {

// A variable that is set but empty counts as unset, so the next fallback applies.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

}  // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        bool isHome = a == "--home" || a.rfind("--home=", 0) == 0;
        bool isToday = a == "--today" || a.rfind("--today=", 0) == 0;
        if (!isHome && !isToday) continue;
        size_t eq = a.find('=');
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like. "--home=" yields an
            // empty value without an error, which ResolveHomeFolder treats as no option. Reading
            // goes on after a malformed option, and a later error replaces an earlier one.
            value = args[++i];
        } else {
            options.error = "option " + a + " needs a value";
            continue;
        }
        if (isHome) {
            options.home = value;
        } else if (ParseIsoDateTime(value, options.today)) {
            options.hasToday = true;
        } else {
            options.error =
                "--today takes YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, not \"" + value + "\"";
        }
    }
    return options;
}

// Makes separate passes over the arguments for the options, the import paths and the plain
// switches, so their order on the line does not matter between these groups. Within a group it
// does: the last developer switch wins.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    if (!args.empty()) line.program = args[0];
    line.options = ParseProgramOptions(args);
    line.home = ResolveHomeFolder(line.options.home);
    // The "/i" paths travel to a running instance or to our own window.
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        // "/i a /i b" gives a and b. Stepping over the path keeps a path spelled like the switch
        // from being read as one, and a closing "/i" without a path is ignored.
        const std::string lowered = ToLowerAscii(args[i]);
        if (lowered == "/i" || lowered == "-i") {
            line.importPaths.push_back(args[i + 1]);
            ++i;
        }
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string a = ToUpperAscii(args[i]);
        if (a == "/UPDATED" || a == "/-AUTOUPDATE") {
            line.autoUpdateOff = true;
        } else if (a == "/-DEVELOPER") {
            line.developer = false;
        } else if (a == "/+DEVELOPER") {
            line.developer = true;
        } else if (a == "/?") {
            ++line.helpRequests;
        }
    }
    return line;
}

std::string ResolveHomeFolder(const std::string& homeOption) {
    std::string home = homeOption;
    if (home.empty()) home = EnvOr("PAGEWREN_HOME", "");
    if (home.empty()) {
        std::string data = EnvOr("XDG_DATA_HOME", "");
        if (data.empty()) data = JoinPath(EnvOr("HOME", "/tmp"), ".local/share");
        home = JoinPath(data, "pagewren");
    }
    // A relative home has to be made absolute here, because GlobalStartup later changes the
    // current folder to it and uses the same path again afterwards.
    if (!IsAbsolutePath(home)) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) home = JoinPath(cwd, home);
    }
    return WithTrailingSlash(NormalizePath(home));
}

std::string DefaultTempPath(const std::string& internalName) {
    // A base of "/" keeps its one slash. The user id in the name gives users who share /tmp
    // separate folders.
    std::string base = EnvOr("TMPDIR", EnvOr("TEMP", EnvOr("TMP", "/tmp")));
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + internalName + "-" + std::to_string(::getuid());
}

void MakeHomePrivate(const std::string& homeFolder) {
    const std::string home = WithTrailingSlash(homeFolder);
    // Only what is ours and not a link: a link is never followed to change
    // what it points at.
    auto tighten = [](const std::string& path, mode_t mode) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::getuid()) return;
        // Bits are taken away but not added: 0644 against 0600 has 0044 too many and becomes 0600,
        // while 0400 stays as it is.
        if ((st.st_mode & 0777 & ~mode) != 0) chmod(path.c_str(), st.st_mode & 0777 & mode);
    };
    tighten(home, 0700);
    tighten(home + "Data", 0700);
    for (const char* name :
         {"Data/pagewren.db", "Data/pagewren.db-wal", "Data/pagewren.db-shm",
          "Data/pagewren.db-journal", "Pagewren.ERR", "Pagewren.ERR.old", "PWOutput.htm", "key"})
        tighten(home + name, 0600);
}

// Deletes everything under the path, so it must name a folder that belongs to this program alone.
bool PrepareTempFolder(const std::string& rawPath) {
    // With a trailing slash lstat would resolve a link instead of examining the link itself.
    std::string path = rawPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Whatever an earlier run left is removed, the folder itself too (a link
    // in its place is removed, never followed).
    DeleteFolderTree(path);
    ForceFolders(path + "/");
    struct stat st {};
    // The outcome of the removal and creation is judged by what now stands at the path: a real
    // directory owned by this user, or failure.
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0) return false;
    return access(path.c_str(), R_OK | W_OK | X_OK) == 0;
}

int GlobalStartup(const std::vector<std::string>& args, const StartupHooks& hooks,
                  bool prepareTempFolder, const std::string& defaultsFile) {
    return GlobalStartup(ParseCommandLine(args), hooks, prepareTempFolder, defaultsFile);
}

int GlobalStartup(const CommandLine& line, const StartupHooks& hooks, bool prepareTempFolder,
                  const std::string& defaultsFile) {
    GlobalStartupStruct& g = TheStartup();
    auto status = [&](const std::string& s) {
        if (hooks.status) hooks.status(s);
    };
    // Drops a lock kept from an earlier call. flock treats two separate opens of a file as rivals
    // even within one process, so the new attempt below would otherwise be refused.
    g.InstanceMutex.reset();
    g.TempFolder.clear();
    g.ImportPaths.clear();
    g.KeyFile.clear();

    status("Initializing...");
    TExeVersion version;
    g.FileVersion = version.FileVersion();
    g.InternalName = version.InternalName();

    g.ImportPaths = line.importPaths;
    const std::string& home = line.home;
    // What the program creates from here on is the user's alone: the
    // database, the log, the output page, the key.
    ::umask(077);
    if (!ForceFolders(home) || !FolderExists(home)) {
        if (hooks.message) hooks.message("Cannot create the home folder " + home, "Pagewren");
        return -1;
    }

    auto lock = std::make_unique<InstanceLock>();
    if (!lock->TryAcquire(home)) {
        if (lock->HeldElsewhere()) {
            // The result is 0 whether or not forward reaches the other instance. This branch comes
            // before MakeHomePrivate, so a second start leaves the access rights in the home
            // alone.
            status("HIDE");
            if (hooks.forward) hooks.forward(g.ImportPaths);
            return 0;
        }
        if (hooks.message) hooks.message(lock->Error(), "Pagewren");
        return -1;
    }
    // The record owns the lock from here on, so it also stays held when a later step returns -1.
    g.InstanceMutex = std::move(lock);
    MakeHomePrivate(home);

    g.Developer = false;
    status("Getting Paths: Application...");
    g.ExePath = OwnExecutablePath();
    if (g.ExePath.empty()) g.ExePath = line.program;
    g.ExeName = ExtractFileName(g.ExePath);
    g.AppFolder = home;
    // A home named on the command line has its own key: two homes never
    // share one, and a copied home opens only with the key copied with it.
    if (!line.options.home.empty()) g.KeyFile = WithTrailingSlash(home) + "key";
    if (chdir(home.c_str()) != 0) {
        if (hooks.message) hooks.message("Cannot enter the home folder " + home, "Pagewren");
        return -1;
    }
    // Must come before the temporary folder step, whose default path is built from this name.
    if (g.InternalName.empty()) g.InternalName = g.ExeName;

    RegKey key = RegKey::Open(defaultsFile);
    AutoUpdateAllowed() = ReadRegBool(&key, "AutoUpdate", true);

    // The switch is applied after the stored setting, so it can turn updates off but not on.
    if (line.autoUpdateOff) AutoUpdateAllowed() = false;
    g.Developer = line.developer.value_or(false);
    for (int i = 0; i < line.helpRequests; ++i)
        if (hooks.message) hooks.message(kSwitchHelpText, kSwitchHelpCaption);

    if (prepareTempFolder) {
        status("Getting Temporary Path...");
        const std::string path = ReadRegString(&key, "TempPath", DefaultTempPath(g.InternalName));
        if (!PrepareTempFolder(SlashPath(path))) {
            if (hooks.message) hooks.message(kTempFolderFailureText, kTempFolderFailureCaption);
            return -1;
        }
        // Set after success, so a non-empty TempFolder means the folder was prepared.
        g.TempFolder = WithTrailingSlash(SlashPath(path));
    }

    status("Starting...");
    return 1;
}

}  // namespace pw
