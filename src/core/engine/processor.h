// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/base/clock.h"
#include "core/base/day.h"
#include "core/engine/http_client.h"
#include "core/engine/script_run.h"
#include "core/script/builtin_table.h"
#include "core/script/interp.h"
#include "core/script/variant.h"
#include "core/storage/content_info.h"
#include "core/storage/global_settings.h"
#include "core/storage/tdm.h"

namespace pw {

class MainThread;
class TDM;

// Which days a processor works on.
enum class TypeOfDownload : int32_t {
    PROCESS_AUTOMATIC = 0,  // the days since the last download (feeds: today)
    PROCESS_MISSING = 1,    // the same and the last downloaded day again
    PROCESS_TODAY = 2,
    PROCESS_WEEK = 3,
    PROCESS_MONTH = 4,
    PROCESS_RANGE = 5,   // TypeRangeStart to TypeRangeEnd
    PROCESS_SCRIPT = 6,  // one supplied bookmark over the range, nothing stored
};

// The state of a processor. The processor sets Creating, Done, Working and
// Completed; its owner sets Stopping and Aborting. The others are never set.
enum class ProcessStatusList : int32_t {
    Creating = 0,
    Done = 1,
    Working = 2,
    Error = 3,
    Aborting = 4,
    Getting = 5,
    Completed = 6,
    Quiting = 7,
    Stopping = 8,
    Destroying = 9,
};

// A worker thread that runs bookmark scripts. Once activated it takes the
// next due bookmark from the data module (through the main thread), runs
// its script for every day of its range, stores the bookmark's download
// state after each day and reports items and progress through its events,
// until no due bookmark is left; then it raises OnCompleted and waits for
// the next activation. With PROCESS_SCRIPT it runs one supplied bookmark.
//
// The processor owns its interpreter, HTTP client and the per-run state the
// built-in routines work on (ScriptRun; the routines are bound by their
// family files, builtins.h). Everything it does with the data module and both
// events runs on the main thread through MainThread::Sync, so whoever waits
// on the main thread for a processor must keep serving hand-overs.
//
// Owner's use (main thread):
//   TProcessor p(mainThread, dm, places);  // thread starts, goes idle (Done)
//   p.Tag = 0; p.OnStatus = ...; p.OnCompleted = ...;
//   dm.OpenSubscribedTable(...);           // the due query
//   p.Activate();                          // one OnCompleted per activation
//   p.Stop();  or  p.Abort();              // between bookmarks / cut the fetch
//   p.Terminate(); ... destroy (the destructor waits, serving hand-overs).
class TProcessor {
  public:
    using StatusHandler =
        std::function<void(TProcessor& sender, int thread, const std::string& statusMessage,
                           DayNumber syncDate, int viewed)>;
    using CompletedHandler = std::function<void(TProcessor& sender)>;

    // The shortest time between two progress reports of a processor.
    static constexpr std::chrono::milliseconds kProgressInterval{250};

    // A daily bookmark never downloaded and without an archive limit would
    // otherwise be run for every day since day 0.
    static constexpr int kMaxDaysForNewBookmark = 31;

    // Starts the thread, which goes idle at once (Status Done). `places`
    // are the program folder and path the scripts see.
    TProcessor(MainThread& mainThread, TDM& dm, ScriptPlaces places);
    // Terminates the thread and waits for its end. On the main thread the
    // wait keeps serving hand-overs (MainThread::PumpUntil).
    ~TProcessor();
    TProcessor(const TProcessor&) = delete;
    TProcessor& operator=(const TProcessor&) = delete;

    // ---- Set by the owner while the processor is idle ----
    TypeOfDownload TypeOfProcessing = TypeOfDownload::PROCESS_AUTOMATIC;
    DayNumber TypeRangeStart = 0;
    DayNumber TypeRangeEnd = 0;
    // The owner's number; the level of this processor's script error lines
    // and the Thread argument of OnStatus.
    int Tag = 0;
    // Both raised on the main thread.
    StatusHandler OnStatus;
    CompletedHandler OnCompleted;
    // A file could not be saved for lack of space in `folder` (main
    // thread); the bookmark in hand has ended and stays due.
    std::function<void(TProcessor& sender, const std::string& folder)> OnDiskFull;
    // The bookmark a PROCESS_SCRIPT run works on. After the run its Author
    // holds what `get_pw_update` left there.
    void SetScriptContent(const Content_Info& info);
    const Content_Info& ScriptContent() const { return run_.scriptContent; }
    // The bookmark title of the item an OnStatus with a sync date reports:
    // stored items are reported after their batch commits, when the
    // bookmark in hand may already be another one.
    const std::string& ReportedTitle() const { return run_.reportedTitle; }
    // A trial of a PROCESS_SCRIPT run (a bookmark tried before it is
    // saved): when OnTrialItem is set, every item the script writes is
    // handed to it (on the main thread) instead of being recorded, and
    // when TrialFeatureFolder is not empty it stands in for the
    // FeaturePathName setting, so the files land in a throwaway folder.
    using TrialItemHandler =
        std::function<void(TProcessor& sender, DayNumber contentDay, const std::string& file,
                           const std::string& output)>;
    TrialItemHandler OnTrialItem;
    std::string TrialFeatureFolder;
    // The HTTP cache of the download run, opened by the owner before the
    // processors start; null: the processor opens one of its own.
    void UseHttpCache(HttpCache* cache) { run_.sharedCache = cache; }
    // Steps a script run may take before it is ended.
    void SetStepLimit(uint64_t steps) { interp_.SetStepLimit(steps); }

    // ---- State words (any thread) ----
    ProcessStatusList Status() const { return status_.load(); }
    bool Active() const { return active_.load(); }
    bool Downloading() const { return downloading_.load(); }
    int32_t Scripts_Return() const { return scriptsReturn_.load(); }

    // ---- Control (owner) ----
    // Sets Active and resumes the thread.
    void Activate();
    // Clears Active and sets Stopping: a fetch in progress is finished, but
    // no further fetch starts (the script asking for one ends) and no
    // further day of the bookmark in hand runs; then OnCompleted.
    void Stop();
    // Clears Active and sets Aborting; as Stop, and a fetch in progress
    // fails at once and the running script ends at its next step (or
    // inside a long routine); then OnCompleted.
    void Abort();
    // Marks the thread terminated, ends a running script at its next step,
    // cuts a running fetch and wakes the thread; it ends at its next check.
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // The thread body has returned.
    bool Finished() const { return finished_.load(); }

    // The number of days a bookmark is processed for, and the day counted
    // back from (`baseDate`, today unless a range gives its end). Catching
    // up the days since the last download is for scripts whose fetch
    // follows the day (date or counter codes, the day or counter variables);
    // any other script runs once, for today.
    static int64_t DaysToProcess(TypeOfDownload type, const Content_Info& info, DayNumber today,
                                 DayNumber rangeStart, DayNumber rangeEnd, DayNumber& baseDate);

  private:
    void Execute();
    // `prepared`: the days are planned, the settings taken and the recorded
    // items looked up already, in the hand-over that handed the bookmark out.
    void ProcessBookmark(bool prepared = false);
    // Which days the bookmark in hand runs, and the content days to look up.
    struct DayPlan {
        DateTime now;
        int64_t days = 0;
        DayNumber baseDate = 0;
        bool lookUp = false;
        DayNumber first = 0;
        DayNumber last = 0;
    };
    DayPlan PlanFor(const Content_Info& info) const;
    void PlanDays() { plan_ = PlanFor(run_.current); }
    // Main thread: the recorded items of the planned content days.
    std::vector<RetrievedRow> RecordedFor(const Content_Info& info, const DayPlan& plan);
    void LookUpRecorded() { recorded_ = RecordedFor(run_.current, plan_); }
    // A bookmark handed out, with what the processor needs before it runs
    // (`prepared` when all of that was taken).
    // A bookmark handed out along with another, under that one's settings.
    struct HandedOut {
        Content_Info info;
        std::optional<ScriptRun::RecordedFeedItem> feedItem;
    };
    struct HandOut {
        bool found = false;
        bool prepared = false;
        bool settingsCarried = false;  // taken along: the settings in hand hold
        size_t left = 0;               // bookmarks still due after these
        Content_Info info;
        std::optional<ScriptRun::RecordedFeedItem> feedItem;
        DayPlan plan;
        GlobalSettings settings;
        std::vector<RetrievedRow> recorded;
        std::vector<HandedOut> extra;  // taken along while many are due
    };
    // Main thread: the next due bookmark, planned and looked up.
    void TakeNext(HandOut& out);
    // The next bookmark is asked for while this one runs, so that a main
    // thread busy storing rows does not keep the processor waiting between
    // two bookmarks. At most one is asked for, and only while many are due
    // (kAskAheadWhenLeft): a bookmark taken ahead cannot go to an idle
    // processor. The answer is waited for before the activation ends (and
    // dropped then: the bookmark stays due).
    static constexpr size_t kAskAheadWhenLeft = 16;
    void AskAhead();
    // The answer asked for ahead, if one was: false when none was asked.
    bool TakeAhead(HandOut& out);
    void DropAhead();
    // Looks up the recorded items of all the bookmark's days at once (one
    // query), in the hand-over that takes the settings.
    void BeginBookmark(bool prepared);
    bool AlreadyRetrieved();
    // Puts the recorded items found on the way in the list of new items,
    // in one hand-over.
    void ShowRecordedItems();
    void RunScript(const std::string& program);
    void RaiseCompleted();
    // The group commit of what is pending (or only when the batch is due);
    // a failure is logged.
    void CommitPending(bool onlyIfDue = false);
    void OnScriptError(int kind, const std::string& message);
    void OnProgress(uint64_t bytes);
    void Sync(const std::function<void()>& fn);

    MainThread& mainThread_;
    TDM& dm_;

    std::atomic<ProcessStatusList> status_{ProcessStatusList::Creating};
    std::atomic<bool> active_{false};
    std::atomic<bool> downloading_{false};
    std::atomic<int32_t> scriptsReturn_{0};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> cancel_{false};
    // Set by Stop and Abort until the next activation: no fetch starts and
    // no further day of the bookmark in hand runs.
    std::atomic<bool> fetchesRefused_{false};
    std::atomic<bool> aborted_{false};
    std::atomic<bool> finished_{false};
    // Cleared by the destructor; a progress report posted earlier checks it
    // on the main thread before it reaches the handlers.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::chrono::steady_clock::time_point nextProgress_{};

    // The bookmark's recorded items over its days (first of each day, in
    // date order), and those of them to show again.
    DayPlan plan_;
    std::vector<RetrievedRow> recorded_;
    // Due bookmarks handed out along with the last one, while many are left:
    // a hand-over per bookmark cost more than a small feed's whole run.
    // Dropped when the activation ends; they stay due.
    std::deque<HandedOut> handedOut_;
    // Main thread: a feed's recorded item of `day`, for rss_parse.
    std::optional<ScriptRun::RecordedFeedItem> LookUpFeedItem(const Content_Info& info,
                                                              DayNumber day);
    static constexpr size_t kMaxHandedOut = 7;
    std::vector<const RetrievedRow*> toShow_;

    TCInterp interp_;
    HttpClient http_;
    // The bookmark in hand and the state of its runs; the built-in
    // routines (builtins.h) work on it.
    ScriptRun run_;
    BuiltinTable table_;  // bound over run_

    std::mutex aheadMutex_;
    std::condition_variable aheadReady_;
    bool aheadAsked_ = false;  // under aheadMutex_, as the three below
    bool aheadDone_ = false;
    HandOut ahead_;
    std::exception_ptr aheadError_;

    std::mutex wakeMutex_;
    // Activations asked for and taken up by the thread (under wakeMutex_).
    uint64_t activations_ = 0;
    uint64_t servedActivations_ = 0;
    std::condition_variable wake_;
    std::thread thread_;  // last: starts when everything above exists
};

}  // namespace pw
