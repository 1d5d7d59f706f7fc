// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/base/day.h"
#include "core/engine/http_client.h"

namespace pw {

class Questions;
class TDM;
struct ContentCountResult;

// What the update check needs from the window besides questions.
class UpdateCheckView {
  public:
    virtual ~UpdateCheckView() = default;
    // While the guided tutorial runs the check does nothing.
    virtual bool TutorialRunning() { return false; }
    // Readies the place where the steps are shown: the splash window's label
    // while the splash is up, else a status popup shown 55 pixels below its
    // centred place.
    virtual void OpenStatus() {}
    // Shows a step there and lets the window paint it.
    virtual void ShowStatus(const std::string& text) { (void)text; }
    // Hides the popup when OpenStatus made one.
    virtual void CloseStatus() {}
    // An automatic check failed: shown where it does not stop anyone (the
    // window's status bar), never as a question.
    virtual void ShowAutomaticFailure(const std::string& text) { (void)text; }
};

// Starts the download of a new program version's installer (the window's
// update processor does it; see ProgramUpdater).
class ProgramUpdateStarter {
  public:
    virtual ~ProgramUpdateStarter() = default;
    virtual void DownloadProgramUpdate(const std::string& address, const std::string& version) = 0;
};

// Who started a check. The user's check from the menu says what went
// wrong in a box; the program's own checks (start-up, first start, a run's
// daily check) stay quiet: no server set skips them, a failure is logged.
enum class UpdateCheckStart { Menu, Automatic };

// How a check ended.
enum class UpdateCheckOutcome {
    Skipped,   // the tutorial runs
    NoServer,  // no FeatureServer is set; nothing was sent
    Offline,   // the online test failed; nothing was sent
    NotAgain,  // already checked today and not confirmed; nothing was sent
    Failed,    // the exchange failed; nothing changed
    Checked,   // the answer was acted on and LastUpdate is today
};

// The "Check for Updates" command: reports this installation to the server,
// then acts on the answer (offers a new version, shows the notice and the
// system messages, adopts a new server address, locks an outdated version
// out). Runs on the main thread and blocks it during the exchange. Changes
// only settings in memory; they are stored with the next settings save.
class UpdateCheck {
  public:
    // `updater` may be null: a new version is then offered but not fetched.
    // `programVersion` and `homeFolder` start ProgramVersion and HomeFolder.
    UpdateCheck(TDM& dm, Questions& questions, UpdateCheckView& view, ProgramUpdateStarter* updater,
                std::string programVersion, std::string homeFolder);

    // Whether the computer is online; the default looks for a network
    // address other than 127.0.0.1.
    std::function<bool()> OnlineProbe;
    // The running program's version (four dot-separated numbers): the
    // executable's file version.
    std::string ProgramVersion;
    // The folder whose filesystem id identifies this installation: the home
    // folder.
    std::string HomeFolder;
    // 0 to 99, new for every check; random by default.
    std::function<int()> RandomNumber;
    // Bounds of the server requests.
    HttpTimeouts Timeouts;

    UpdateCheckOutcome CheckforUpdatesClick(UpdateCheckStart start = UpdateCheckStart::Menu);

  private:
    TDM& dm_;
    Questions& questions_;
    UpdateCheckView& view_;
    ProgramUpdateStarter* updater_;
};

// The unsigned decimal filesystem id of the filesystem holding `folder`, or
// "NA" when there is none (or it is 0).
std::string VolumeSerial(const std::string& folder);

// The six fields of the request record joined by "|": the day of the last
// check as yyyy-mm-dd, "0", the running count of system messages, the
// volume serial, the highest bookmark id and the number of bookmarks.
std::string FormatRequestRecord(DayNumber lastUpdate, int32_t lastSystemMessage,
                                const std::string& volumeSerial, const ContentCountResult& count);

// Versions compare as texts, not as numbers: "2.0.0.10" is lower than
// "2.0.0.6". Servers rely on that order.
bool VersionLower(const std::string& version, const std::string& than);

}  // namespace pw
