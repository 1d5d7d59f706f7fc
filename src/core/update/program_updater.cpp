// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/program_updater.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "core/app/error_log.h"
#include "core/app/main_thread.h"
#include "core/base/clock.h"
#include "core/library/script_calls.h"
#include "core/storage/tdm.h"
#include "core/update/installer_signature.h"

// Fetches a program update with a TProcessor that runs a one-call script, then verifies and starts
// the installer. DownloadProgramUpdate creates the processor on first use, hands it the script and
// returns after activating it; the outcome comes back through OnCompleted to UpdaterCompleted.
// That method launches the file only after it passes the check against PublisherKey, then asks the
// program to stop its downloads and exit. The processor is kept for later updates, and the
// destructor waits until it has ended.
extern char** environ;

namespace pw {

namespace {

constexpr const char* kDownloadingUpdate = "Downloading Update...";
constexpr const char* kUpdateTitle = "Program Update";

}  // namespace

// Both values land inside quoted script strings, so each is escaped first; a bare quote in the
// address would otherwise end its string early.
std::string ProgramUpdateScript(std::string_view address, std::string_view version) {
    return "download() {\r\n get_pw_update(\"" + EscapeScriptString(address) + "\", \"" +
           EscapeScriptString(version) + "\");\r\n}";
}

bool LaunchInstaller(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // The mask drops the file type bits of st_mode and keeps the permissions, to which owner read
    // and execute are added: 0644 becomes 0744.
    if (::chmod(path.c_str(), (info.st_mode & 07777) | S_IRUSR | S_IXUSR) != 0) return false;

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    // A session of its own: the installer must outlive this program.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    // Nothing of ours (database, sockets) goes with it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // argv needs writable characters, which the const path cannot give, hence the copy.
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number directly. Zero means the process was started; the
    // installer's own outcome is not waited for.
    return error == 0;
}

ProgramUpdater::ProgramUpdater(MainThread& mainThread, TDM& dm, ScriptPlaces places)
    : PublisherKey(BuildPublisherKey()),
      mainThread_(mainThread),
      dm_(dm),
      places_(std::move(places)) {}

ProgramUpdater::~ProgramUpdater() {
    if (!updater_) return;
    updater_->Terminate();
    // It may be handing work over right now; serve it until it has ended.
    while (!updater_->Finished()) {
        // The sixty seconds limit one round of pumping, not the whole wait: the loop goes on until
        // the processor has finished, because its callbacks use this object.
        mainThread_.PumpUntil([this] { return updater_->Finished(); }, std::chrono::seconds(60));
    }
}

void ProgramUpdater::Status(const std::string& text) {
    if (ShowUpdateStatus) ShowUpdateStatus(text);
}

void ProgramUpdater::DownloadProgramUpdate(const std::string& address, const std::string& version) {
    if (updater_ && updater_->Active()) return;  // one installer at a time
    try {
        if (!updater_) {
            updater_ = std::make_unique<TProcessor>(mainThread_, dm_, places_);
            updater_->Tag = kUpdaterTag;
            updater_->OnCompleted = [this](TProcessor& sender) { UpdaterCompleted(sender); };
            updater_->OnStatus = [this](TProcessor& sender, int thread, const std::string& message,
                                        DayNumber syncDate, int viewed) {
                if (OnStatus) OnStatus(sender, thread, message, syncDate, viewed);
            };
            // A new processor gets up to sixty seconds to report Done before it is given any work.
            mainThread_.PumpUntil([this] { return updater_->Status() == ProcessStatusList::Done; },
                                  std::chrono::seconds(60));
            if (OnUpdaterCreated) OnUpdaterCreated(*updater_);
        }
        const DayNumber today = TheClock().Today();
        Content_Info info;
        info.Scripts = ProgramUpdateScript(address, version);
        info.Title = kUpdateTitle;
        info.FeaturesDays = kFeaturesAnyDay;
        updater_->TypeOfProcessing = TypeOfDownload::PROCESS_SCRIPT;
        updater_->TypeRangeStart = today;
        updater_->TypeRangeEnd = today;
        updater_->SetScriptContent(info);
        // Type, range and script are all set before activation, which starts the processor on
        // them.
        updater_->Activate();
        Status(kDownloadingUpdate);
    } catch (const std::exception& e) {
        LogLineTo(std::string("Unable to start the program update: ") + e.what(), kLogError,
                  PW_HERE);
    }
}

void ProgramUpdater::UpdaterCompleted(TProcessor& sender) {
    // Zero means the script brought no installer, so only the status is cleared. Otherwise the
    // Author field carries the path of the downloaded file.
    if (sender.Scripts_Return() != 0) {
        const std::string path = sender.ScriptContent().Author;
        std::string why;
        if (!VerifyInstaller(path, PublisherKey, why)) {
            std::remove(path.c_str());
            LogLineTo("The downloaded program update " + path + " was deleted: " + why, kLogError,
                      PW_HERE);
        } else if (!Launch || !Launch(path)) {
            // Ending now would leave the user with neither program nor installer.
            LogLineTo("The program update " + path + " could not be started.", kLogError, PW_HERE);
        } else {
            // Reached only once the installer has been started. Downloads are stopped before the
            // exit is requested, so they have ended by the time the program closes.
            if (StopDownloadsAndWait) StopDownloadsAndWait();
            if (RequestExit) RequestExit();
        }
    }
    // Runs after every outcome, so the "Downloading Update..." text does not linger when the check
    // or the launch failed.
    Status("");
    if (OnStatus) OnStatus(sender, kUpdaterTag, "", 0, 1);
}

}  // namespace pw
