// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/day.h"
#include "core/engine/http_cache.h"
#include "core/engine/processor.h"

namespace pw {

class MainThread;
class Questions;
class RunView;
class TDM;

// A download run over every due, subscribed bookmark with the pool of
// processors: started by Go, by the refresh countdown or at start-up, shown
// through a RunView. Lives on the main thread; the processors' events reach
// it there through the main-thread hand-over.
class DownloadRun {
  public:
    static constexpr int kMaxThreads = 10;
    static constexpr int kUpdaterTag = 10;

    DownloadRun(MainThread& mainThread, TDM& dm, RunView& view, Questions& questions);
    // Ends every processor (serving their hand-overs while waiting).
    ~DownloadRun();
    DownloadRun(const DownloadRun&) = delete;
    DownloadRun& operator=(const DownloadRun&) = delete;

    // Builds the pool once: as many processors as the Threads setting (at
    // most 10; a setting below 1 runs with one).
    void CreateProcessorPool();
    // Makes the pool as large as the Threads setting says, while no run
    // goes on (false then: the next run does it).
    bool ResizePool();
    // The IgnoreOnlineTest setting, else the online test; offline shows the
    // notice and answers false.
    bool CheckOnline();
    // Go: the online test, then a run.
    void Go();
    // Starts a run. False when no processor was started (locked down).
    bool StartDownload();
    void StopDownloads();
    void AbortDownloads();
    // Any started pool processor, or the update processor, still active.
    bool IsDownloading() const;
    // A started processor has not reported completion yet.
    bool RunInProgress() const;

    // The processors' events.
    void ProcessorStatus(int thread, const std::string& statusMessage, DayNumber syncDate,
                         int viewed);
    // Remembers the bookmark of a new item for the end-of-run notification.
    void NoteNewTitle(const std::string& title);
    void ProcessorCompleted(int tag);
    // A processor could not save for lack of space: logged and shown once a
    // run, and the run stops starting fetches.
    void DiskFull(const std::string& folder);

    // The refresh countdown: the owner calls CountdownTick every minute while
    // the view's countdown timer runs.
    void CountdownTick();
    void ShowCountdown();
    static std::string CountdownText(int minutes);

    // Which days the pool processors work on (the CLI's --mode).
    void SetTypeOfProcessing(TypeOfDownload type);
    // The update processor (Tag 10), whose status lines share the Status tab
    // and which AbortDownloads also aborts; null when there is none.
    void SetUpdater(TProcessor* updater) { updater_ = updater; }
    // Ends every processor; called before the data module goes.
    void Shutdown();

    // Hooks with sensible defaults.
    std::function<bool()> OnlineTest;  // default: HasLocalNetworkAddress
    // The daily update check, an automatic one: quiet without a server, a
    // failure is logged and never asked about. Null: none.
    std::function<void()> CheckForUpdates;
    std::function<int()> ErrorCount;  // default: the error log's count

    // State, for views and tests.
    int DownloadedCount() const { return downloadedCount_; }
    int RefreshCountdown() const { return refreshCountdown_; }
    bool StopRequested() const { return stopRequested_; }
    bool AbortRequested() const { return abortRequested_; }
    // "No space left on device (<folder>)" when this run met a full disk.
    const std::string& DiskFullText() const { return diskFull_; }
    const std::string& StatusText() const { return statusText_; }
    int PoolSize() const;
    TProcessor* Processor(int slot) const;

  private:
    int ActiveSlots() const;
    void FinishRun();
    void SetRunning(bool running);

    MainThread& mainThread_;
    TDM& dm_;
    RunView& view_;
    Questions& questions_;
    // Opened once before the processors start and shared by them; closed
    // (written and pruned) when the run finishes. Outlives the processors.
    std::unique_ptr<HttpCache> httpCache_;
    std::array<std::unique_ptr<TProcessor>, kMaxThreads> processors_;
    std::array<bool, kMaxThreads> processorActive_{};
    TProcessor* updater_ = nullptr;
    std::array<std::string, kMaxThreads + 1> statusLines_;
    std::string statusText_;
    int downloadedCount_ = 0;
    std::vector<std::string> newTitles_;  // for the end-of-run notification
    std::string diskFull_;
    int refreshCountdown_ = 0;
    bool stopRequested_ = false;
    bool abortRequested_ = false;
    bool countdownRunning_ = false;
    bool goEnabled_ = true;  // idle look: Go enabled, Stop disabled
};

}  // namespace pw
