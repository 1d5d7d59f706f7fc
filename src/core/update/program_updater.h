// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/engine/processor.h"
#include "core/update/update_check.h"

namespace pw {

class MainThread;
class TDM;

// The update processor's Tag (the pool uses 0 to 9).
constexpr int kUpdaterTag = 10;

// The one-line script that fetches a new version's installer: a `download`
// function calling get_pw_update with the address and the version as
// escaped string literals.
std::string ProgramUpdateScript(std::string_view address, std::string_view version);

// Makes the installer executable and starts it in a session of its own, so
// it outlives this program. False when it cannot be started.
bool LaunchInstaller(const std::string& path);

// The window's extra processor for program updates (Tag 10): made on the
// first DownloadProgramUpdate and kept for later ones. When it completes,
// UpdaterCompleted checks the installer's signature, starts a good one and
// asks the program to end; a bad one is deleted and logged. Main thread only.
class ProgramUpdater : public ProgramUpdateStarter {
  public:
    // `places` are handed to the update processor.
    ProgramUpdater(MainThread& mainThread, TDM& dm, ScriptPlaces places);
    // Ends the processor, serving hand-overs while it finishes.
    ~ProgramUpdater() override;
    ProgramUpdater(const ProgramUpdater&) = delete;
    ProgramUpdater& operator=(const ProgramUpdater&) = delete;

    // ---- Set by the owner ----
    // Status bar panel 0 ("Downloading Update...", then empty); the window
    // lets pending messages be processed.
    std::function<void(const std::string& text)> ShowUpdateStatus;
    // The pool's status handler (ProcessorStatus), also the updater's.
    TProcessor::StatusHandler OnStatus;
    // When a download run is going on: stop it and wait, serving the window,
    // until nothing downloads or the program is ending.
    std::function<void()> StopDownloadsAndWait;
    // Asks the program to end (returns at once; the end comes later).
    std::function<void()> RequestExit;
    // Called once, when the update processor has been made (the download
    // run counts and aborts it with the pool's).
    std::function<void(TProcessor& updater)> OnUpdaterCreated;
    // Starts a verified installer; LaunchInstaller by default.
    std::function<bool(const std::string& path)> Launch = LaunchInstaller;
    // The publisher's Ed25519 public key (64 hex digits); the build's key by
    // default. Empty: no installer verifies.
    std::string PublisherKey;

    // Starts fetching the installer of `version` from `address` on the
    // update processor. Ignored while a fetch is still running.
    void DownloadProgramUpdate(const std::string& address, const std::string& version) override;

    // The update processor's OnCompleted handler.
    void UpdaterCompleted(TProcessor& sender);

    // Null until the first DownloadProgramUpdate.
    TProcessor* Updater() { return updater_.get(); }

  private:
    void Status(const std::string& text);

    MainThread& mainThread_;
    TDM& dm_;
    const ScriptPlaces places_;
    std::unique_ptr<TProcessor> updater_;
};

}  // namespace pw
