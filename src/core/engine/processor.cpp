// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/processor.h"

#include "core/storage/storage_error.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "core/app/error_log.h"
#include "core/app/main_thread.h"
#include "core/base/clock.h"
#include "core/base/text.h"
#include "core/engine/builtins.h"
#include "core/engine/routine_rules.h"
#include "core/engine/substitution.h"
#include "core/engine/texts.h"
#include "core/library/library_texts.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

TProcessor::TProcessor(MainThread& mainThread, TDM& dm, ScriptPlaces places)
    : mainThread_(mainThread),
      dm_(dm),
      run_(
          interp_, http_, dm, {terminated_, fetchesRefused_, downloading_, scriptsReturn_},
          [this](const std::function<void()>& fn) { Sync(fn); },
          [this](const std::string& text, DayNumber syncDate, int viewed) {
              if (OnStatus) OnStatus(*this, Tag, text, syncDate, viewed);
          },
          std::move(places)),
      table_(BindAllRoutines(run_)) {
    // Start-up: the HTTP client with its progress report, the interpreter
    // over the routine table bound to this processor's run.
    http_.SetProgressHandler([this](uint64_t bytes) { OnProgress(bytes); });
    interp_.SetBuiltins(&table_);
    interp_.SetEntryName(engine_text::kEntryName);
    interp_.SetOnError(
        [this](int kind, const std::string& message) { OnScriptError(kind, message); });
    interp_.SetCancelFlag(&cancel_);
    thread_ = std::thread([this] { Execute(); });
}

TProcessor::~TProcessor() {
    // Progress reports still queued for the main thread find nobody there.
    alive_->store(false);
    Terminate();
    if (mainThread_.IsMainThread()) {
        // A processor may be handing work over right now; serve it until the
        // thread has ended.
        while (!Finished())
            mainThread_.PumpUntil([this] { return Finished(); }, std::chrono::seconds(60));
    }
    if (thread_.joinable()) thread_.join();
}

void TProcessor::SetScriptContent(const Content_Info& info) {
    TDM::CopyContentInfo(info, run_.scriptContent);
}

void TProcessor::Activate() {
    {
        std::lock_guard lock(wakeMutex_);
        active_ = true;
        fetchesRefused_ = false;
        aborted_ = false;
        ++activations_;
    }
    wake_.notify_all();
}

void TProcessor::Stop() {
    active_ = false;
    status_ = ProcessStatusList::Stopping;
    fetchesRefused_ = true;
}

void TProcessor::Abort() {
    active_ = false;
    status_ = ProcessStatusList::Aborting;
    // Refused before the cut, so that a fetch starting now sees one or the
    // other (ScriptRun::Fetch checks after its reset).
    fetchesRefused_ = true;
    {
        std::lock_guard lock(wakeMutex_);
        aborted_ = true;
        // The script ends at its next step or inside a long routine; a
        // hostile loop would otherwise run on until its budget is spent.
        cancel_ = true;
    }
    http_.RequestAbort();
}

void TProcessor::Terminate() {
    {
        std::lock_guard lock(wakeMutex_);
        terminated_ = true;
        cancel_ = true;
    }
    http_.RequestAbort();
    wake_.notify_all();
}

void TProcessor::Sync(const std::function<void()>& fn) {
    mainThread_.Sync(fn);
}

void TProcessor::RaiseCompleted() {
    DropAhead();
    handedOut_.clear();
    CommitPending();
    run_.CloseOwnCache();
    Sync([this] {
        if (OnCompleted) OnCompleted(*this);
    });
}

void TProcessor::CommitPending(bool onlyIfDue) {
    try {
        if (onlyIfDue) {
            run_.CommitIfDue();
        } else {
            run_.CommitPending();
        }
    } catch (const std::exception& error) {
        LogLineTo(engine_text::kBatchFailed + std::string(error.what()), kLogError, PW_HERE);
    }
}

void TProcessor::OnScriptError(int kind, const std::string& message) {
    // A full disk ends the script; the run reports it once.
    if (kind == TCInterp::kErrorInternal && !run_.diskFullFolder.empty()) return;
    // A script ended because the user stopped the run is no error of it.
    if (kind == TCInterp::kErrorInternal && (fetchesRefused_ || terminated_)) {
        LogLineTo(engine_text::kScriptErrorPrefix + std::to_string(kind) + ", " + message,
                  kLogDebug, PW_HERE);
        return;
    }
    ++run_.outcome.errorLines;
    if (!run_.TakeLogLine()) return;
    LogLineTo(engine_text::kScriptErrorPrefix + std::to_string(kind) + ", " + message, Tag,
              PW_HERE);
}

void TProcessor::OnProgress(uint64_t bytes) {
    // A few reports a second are all the eye can follow; the fetch never
    // waits for the main thread to show them.
    const auto now = std::chrono::steady_clock::now();
    if (now < nextProgress_) return;
    std::string text = run_.current.Title + "\r\n  " + std::to_string(bytes / 1024) + "k";
    if (text == run_.state.StatusText) return;
    nextProgress_ = now + kProgressInterval;
    run_.state.StatusText = text;
    mainThread_.Post([this, alive = alive_, text = std::move(text)] {
        if (alive->load() && OnStatus) OnStatus(*this, Tag, text, 0, 1);
    });
}

void TProcessor::Execute() {
    // True from a resume until the OnCompleted that ends that activation.
    bool activation = false;
    bool resumed = false;
    for (;;) {
        // Stopped or aborted between two bookmarks.
        if (activation && !active_) {
            activation = false;
            RaiseCompleted();
        }
        {
            std::unique_lock lock(wakeMutex_);
            if (terminated_) break;
            if (!activation) {
                // Wait for an activation not served yet: a Stop that lands
                // before this thread wakes must still end in OnCompleted.
                if (activations_ == servedActivations_) {
                    status_ = ProcessStatusList::Done;
                    // The owner may be waiting for this processor to go idle.
                    mainThread_.Wake();
                    ErrorLog::TraceLine(engine_text::kSuspending + std::to_string(Tag));
                    wake_.wait(lock, [this] {
                        return activations_ != servedActivations_ || terminated_.load();
                    });
                    if (terminated_) break;
                }
                servedActivations_ = activations_;
                handedOut_.clear();
                if (active_) status_ = ProcessStatusList::Working;
                ErrorLog::TraceLine(engine_text::kResuming + std::to_string(Tag));
                run_.current.id = 0;
                activation = true;
                resumed = true;
            }
        }
        if (!active_) continue;  // stopped before it began: complete at once
        // Once when resumed, not before every bookmark: on a busy machine a
        // yield can give the rest of a time slice away.
        if (resumed) {
            std::this_thread::yield();
            // What a crashed run left goes before any bookmark runs.
            if (TypeOfProcessing != TypeOfDownload::PROCESS_SCRIPT) {
                try {
                    run_.SweepUnrecordedLists();
                } catch (const std::exception& error) {
                    LogLineTo(engine_text::kSweepFailed + std::string(error.what()), kLogError,
                              PW_HERE);
                }
            }
        }
        resumed = false;

        if (TypeOfProcessing == TypeOfDownload::PROCESS_SCRIPT) {
            TDM::CopyContentInfo(run_.scriptContent, run_.current);
            ProcessBookmark();
            status_ = ProcessStatusList::Completed;
            active_ = false;
            activation = false;
            RaiseCompleted();
            continue;
        }

        HandOut next;
        try {
            if (!handedOut_.empty()) {
                // Handed out with an earlier one, under that hand-over's
                // settings; one whose recorded days need a look-up takes its own.
                next.info = std::move(handedOut_.front().info);
                next.feedItem = handedOut_.front().feedItem;
                handedOut_.pop_front();
                next.found = true;
                next.plan = PlanFor(next.info);
                next.prepared = !next.plan.lookUp;
                next.settingsCarried = true;
            } else if (!TakeAhead(next)) {
                Sync([&] { TakeNext(next); });
            }
        } catch (const std::exception& error) {
            // No more bookmarks can be handed out: this processor is done.
            LogLineTo(engine_text::kBookmarkEnded + std::string(error.what()), kLogError, PW_HERE);
            next.found = false;
        }
        const bool found = next.found;
        const bool prepared = next.prepared;
        if (found) {
            run_.current = std::move(next.info);
            run_.recordedFeedItem = next.feedItem;
            if (prepared) {
                plan_ = next.plan;
                if (!next.settingsCarried) run_.UseSettings(std::move(next.settings));
                recorded_ = std::move(next.recorded);
            }
            for (HandedOut& also : next.extra) handedOut_.push_back(std::move(also));
            // The next hand-over is asked for while the last one taken runs.
            if (handedOut_.empty() && next.left >= kAskAheadWhenLeft && active_ && !terminated_)
                AskAhead();
        }
        if (!found) {
            status_ = ProcessStatusList::Completed;
            active_ = false;
            activation = false;
            RaiseCompleted();
            continue;
        }
        ProcessBookmark(prepared);
        const ProcessStatusList status = status_;
        if (status == ProcessStatusList::Stopping || status == ProcessStatusList::Aborting) {
            activation = false;
            RaiseCompleted();
        }
    }
    DropAhead();
    // What was written before the end is still recorded.
    CommitPending();
    finished_ = true;
    // The owner may be waiting for the end; the join keeps this object alive.
    mainThread_.Wake();
}

namespace {

// Whether a bookmark's own script (the library functions take everything
// from it) can fetch anything else on another day: its text reads
// differently through the substitution for two days and counters, or it
// reads the day or the counter as a variable or routine, or keeps state in
// its variables. Catching up days on any other script would store the same
// page once per missed day.
bool ScriptFollowsTheDay(const std::string& script) {
    SubstitutionValues one;
    one.day = 40000;
    one.counter = 1;
    one.retrievedText = [] { return std::string_view(); };
    SubstitutionValues other = one;
    other.day = one.day + 40;  // another weekday, month and Sunday
    other.counter = 2;
    if (Substitute(script, one) != Substitute(script, other)) return true;
    const std::string lower = ToLowerAscii(script);
    for (std::string_view word :
         {"processday", "currentdate", "counter", "day_of_week", "update_script_variable"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

int64_t TProcessor::DaysToProcess(TypeOfDownload type, const Content_Info& info, DayNumber today,
                                  DayNumber rangeStart, DayNumber rangeEnd, DayNumber& baseDate) {
    baseDate = today;
    int64_t days = 1;
    bool sinceLastDownload = false;
    switch (type) {
        case TypeOfDownload::PROCESS_AUTOMATIC:
            if (info.FileType & kFileTypeDaily) {
                days = int64_t{today} - info.LastDownloaded;
                sinceLastDownload = true;
            }
            break;
        case TypeOfDownload::PROCESS_MISSING:
            days = int64_t{today} - info.LastDownloaded + 1;
            sinceLastDownload = true;
            break;
        case TypeOfDownload::PROCESS_TODAY:
            days = 1;
            break;
        case TypeOfDownload::PROCESS_WEEK:
            days = 7;
            break;
        case TypeOfDownload::PROCESS_MONTH:
            days = 31;
            break;
        case TypeOfDownload::PROCESS_RANGE:
        case TypeOfDownload::PROCESS_SCRIPT:
            days = int64_t{rangeEnd} - rangeStart + 1;
            baseDate = rangeEnd;
            break;
    }
    if (info.ArchiveDays > 0 && info.ArchiveDays < days) days = info.ArchiveDays;
    if (sinceLastDownload && info.LastDownloaded <= 0 && info.ArchiveDays <= 0) {
        days = std::min<int64_t>(days, kMaxDaysForNewBookmark);
    }
    // A missed day is caught up only when its fetch would differ.
    if (sinceLastDownload && days > 1 && !ScriptFollowsTheDay(info.Scripts)) days = 1;
    return days;
}

void TProcessor::ProcessBookmark(bool prepared) {
    const bool trial = TypeOfProcessing == TypeOfDownload::PROCESS_SCRIPT;
    run_.trialFeatureFolder = trial ? TrialFeatureFolder : std::string();
    run_.trialItem = nullptr;
    if (trial && OnTrialItem) {
        run_.trialItem = [this](DayNumber day, const std::string& file, const std::string& output) {
            OnTrialItem(*this, day, file, output);
        };
    }
    Content_Info& current = run_.current;

    if (!prepared) PlanDays();
    run_.today = plan_.now.day;
    run_.nowSeconds = plan_.now.seconds;
    run_.counter = current.LastCounter;
    const DayNumber baseDate = plan_.baseDate;
    const int64_t days = plan_.days;
    try {
        BeginBookmark(prepared);
    } catch (const std::exception& error) {
        LogLineTo(engine_text::kBookmarkEnded + current.Title + ": " + error.what(), kLogError,
                  PW_HERE);
        return;
    }
    const std::string program = current.Scripts + std::string(LibraryTextFor(current.Scripts));

    for (int64_t i = days - 1; i >= 0 && !terminated_ && !fetchesRefused_; --i) {
        run_.outcome = ScriptRun::Outcome{};
        run_.processDate = ClampDay(int64_t{baseDate} - current.OffsetDays - i);
        // The counter wraps rather than overflows.
        run_.counter = static_cast<int32_t>(static_cast<uint32_t>(current.LastCounter) + 1u);
        if (current.HandlingType & kHandlingAdvanceCounter) current.LastCounter = run_.counter;
        const int32_t weekdayMask = (1 << (DayOfWeek(run_.processDate) - 1)) | kFeaturesAnyDay;
        // The state stored after an earlier day keeps the bookmark due: a
        // crash before the later days are recorded must not hide them
        // until tomorrow.
        const bool lastDay = i == 0;
        if (lastDay && (current.FileType & kFileTypeDaily)) {
            current.NextDownloadDate = ClampToInt32(int64_t{run_.today} + 1);
            current.NextDownloadTime = 0;
        } else if (lastDay && (current.FileType & kFileTypeFeed)) {
            current.NextDownloadDate = run_.today;
            current.NextDownloadTime = ClampToInt32(int64_t{current.TTL} * 60 + run_.nowSeconds);
        }
        // A database or file that fails ends this bookmark with a logged
        // error; what was stored stays, and the run goes on.
        try {
            if ((current.FeaturesDays & weekdayMask) != 0 && !AlreadyRetrieved())
                RunScript(program);
            if (!run_.storageFailure.empty()) throw StorageError(run_.storageFailure);
            if (!run_.diskFullFolder.empty()) {
                // The day is not complete: its state is not stored.
                Sync([this] {
                    if (OnDiskFull) OnDiskFull(*this, run_.diskFullFolder);
                });
                break;
            }
            // A day ended by a stop is not complete: the bookmark stays due.
            if (TypeOfProcessing != TypeOfDownload::PROCESS_SCRIPT && !run_.outcome.stopped)
                run_.QueueDownloadState();
        } catch (const std::exception& error) {
            LogLineTo(engine_text::kBookmarkEnded + current.Title + ": " + error.what(), kLogError,
                      PW_HERE);
            break;
        }
        CommitPending(/*onlyIfDue=*/true);
    }
    ShowRecordedItems();
    if (run_.droppedLogLines > 0) {
        LogLineTo(current.Title + ": " + std::to_string(run_.droppedLogLines) +
                      " more log lines dropped (setting MAX_LOG_LINES of " +
                      std::to_string(run_.Settings().MAX_LOG_LINES) + ")",
                  kLogError, PW_HERE);
    }
}

void TProcessor::TakeNext(HandOut& out) {
    std::optional<Content_Info> next = dm_.NextDueContent();
    if (!next) return;
    out.info = std::move(*next);
    out.found = true;
    // One hand-over per bookmark: its settings and recorded days come
    // along (a failure here is met again when the bookmark begins).
    try {
        out.plan = PlanFor(out.info);
        out.settings = dm_.Settings();
        out.recorded = RecordedFor(out.info, out.plan);
        out.feedItem = LookUpFeedItem(out.info, out.plan.baseDate);
        out.prepared = true;
    } catch (const std::exception&) {
        out.prepared = false;
    }
    // A few more while plenty are left, so the last ones still spread over
    // the processors.
    const size_t more = std::min(kMaxHandedOut, dm_.DueLeft() / 32);
    while (out.prepared && out.extra.size() < more) {
        std::optional<Content_Info> also = dm_.NextDueContent();
        if (!also) break;
        std::optional<ScriptRun::RecordedFeedItem> item = LookUpFeedItem(*also, out.plan.baseDate);
        out.extra.push_back({std::move(*also), item});
    }
    out.left = dm_.DueLeft();
}

void TProcessor::AskAhead() {
    {
        std::lock_guard lock(aheadMutex_);
        if (aheadAsked_) return;
        aheadAsked_ = true;
        aheadDone_ = false;
        aheadError_ = nullptr;
    }
    // Waited for before this processor completes or ends: `this` outlives it.
    mainThread_.Post([this] {
        HandOut out;
        std::exception_ptr error;
        try {
            TakeNext(out);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(aheadMutex_);
            ahead_ = std::move(out);
            aheadError_ = error;
            aheadDone_ = true;
        }
        aheadReady_.notify_all();
    });
}

bool TProcessor::TakeAhead(HandOut& out) {
    std::unique_lock lock(aheadMutex_);
    if (!aheadAsked_) return false;
    aheadReady_.wait(lock, [this] { return aheadDone_; });
    aheadAsked_ = false;
    out = std::move(ahead_);
    ahead_ = HandOut{};
    if (std::exception_ptr error = std::exchange(aheadError_, nullptr))
        std::rethrow_exception(error);
    return true;
}

void TProcessor::DropAhead() {
    HandOut dropped;
    try {
        TakeAhead(dropped);
    } catch (const std::exception&) {
        // The bookmark does not run in this activation; it stays due.
    }
}

TProcessor::DayPlan TProcessor::PlanFor(const Content_Info& current) const {
    DayPlan plan;
    plan.now = TheClock().Now();
    plan.baseDate = plan.now.day;
    plan.days = DaysToProcess(TypeOfProcessing, current, plan.now.day, TypeRangeStart, TypeRangeEnd,
                              plan.baseDate);
    plan.lookUp = plan.days > 0 && current.FileType != kFileTypeFeed &&
                  TypeOfProcessing != TypeOfDownload::PROCESS_SCRIPT;
    if (plan.lookUp) {
        // The content days of the oldest and the newest day the loop runs.
        auto contentDay = [&](int64_t i) {
            return ClampToInt32(int64_t{ClampDay(int64_t{plan.baseDate} - current.OffsetDays - i)} +
                                current.OffsetDays);
        };
        plan.first = contentDay(plan.days - 1);
        plan.last = contentDay(0);
    }
    return plan;
}

std::vector<RetrievedRow> TProcessor::RecordedFor(const Content_Info& info, const DayPlan& plan) {
    if (!plan.lookUp) return {};
    return dm_.FindRetrievedDays(info.id, plan.first, plan.last);
}

std::optional<ScriptRun::RecordedFeedItem> TProcessor::LookUpFeedItem(const Content_Info& info,
                                                                      DayNumber day) {
    // A feed runs its one day, today; its content day is that day.
    if ((info.FileType & kFileTypeFeed) == 0 || TypeOfProcessing == TypeOfDownload::PROCESS_SCRIPT)
        return std::nullopt;
    return ScriptRun::RecordedFeedItem{day, dm_.GetRetrievedViewed(info.id, day)};
}

void TProcessor::BeginBookmark(bool prepared) {
    toShow_.clear();
    const Content_Info& current = run_.current;
    // An item of these days still waiting in a batch is stored first (and,
    // when the look-up was made already, looked up again).
    const bool committed = plan_.lookUp && run_.CommitIfHolds(current.id, plan_.first, plan_.last);
    if (prepared) {
        if (committed) Sync([this] { LookUpRecorded(); });
        run_.BeginBookmark(Tag, {}, /*settingsTaken=*/true);
        return;
    }
    run_.BeginBookmark(Tag, [this] { LookUpRecorded(); });
}

bool TProcessor::AlreadyRetrieved() {
    const Content_Info& current = run_.current;
    if (current.FileType == kFileTypeFeed || TypeOfProcessing == TypeOfDownload::PROCESS_SCRIPT)
        return false;
    const DayNumber contentDay = run_.ContentDay();
    const auto row =
        std::lower_bound(recorded_.begin(), recorded_.end(), contentDay,
                         [](const RetrievedRow& r, DayNumber day) { return r.Content_Date < day; });
    if (row == recorded_.end() || row->Content_Date != contentDay) return false;
    // The recorded item shows in the list of new items again.
    if ((row->Flags & kRetrievedHidden) == 0) toShow_.push_back(&*row);
    return true;
}

void TProcessor::ShowRecordedItems() {
    if (toShow_.empty()) return;
    const Content_Info& current = run_.current;
    try {
        Sync([&] {
            for (const RetrievedRow* row : toShow_) {
                dm_.AddToRetrievedList(row->id, current.id, row->Content_Date, current.Title,
                                       row->Flags, row->File, row->Viewed);
            }
        });
    } catch (const std::exception& error) {
        LogLineTo(engine_text::kBookmarkEnded + current.Title + ": " + error.what(), kLogError,
                  PW_HERE);
    }
    toShow_.clear();
}

void TProcessor::RunScript(const std::string& program) {
    const Content_Info& current = run_.current;
    run_.state = ScriptRun::RunState{};
    run_.buffer.clear();
    run_.tags.Clear();
    run_.state.DefaultFileName = run_.SubPath(engine_text::kDefaultFileName);
    interp_.ClearGlobals();
    interp_.SetGlobal(engine_text::kVarCookies, Variant(std::string()));
    interp_.SetGlobal(engine_text::kVarProcessDay, Variant(run_.processDate));
    interp_.SetGlobal(engine_text::kVarCurrentDate, Variant(run_.today));
    interp_.SetGlobal(engine_text::kVarCounter, Variant(run_.counter));
    interp_.SetGlobal(engine_text::kVarContentId, Variant(current.id));
    interp_.SetGlobal(engine_text::kVarAuthor, Variant(current.Author));
    interp_.SetGlobal(engine_text::kVarTitle, Variant(current.Title));
    interp_.SetGlobal(engine_text::kVarHandlingType, Variant(current.HandlingType));
    interp_.SetGlobal(engine_text::kVarFileType, Variant(current.FileType));
    interp_.SetGlobal(engine_text::kVarFalse, Variant(int32_t{0}));
    interp_.SetGlobal(engine_text::kVarTrue, Variant(int32_t{1}));
    run_.outcome = ScriptRun::Outcome{};
    {
        // An abort ends the script it lands in; the next day's runs afresh.
        // A termination stays.
        std::lock_guard lock(wakeMutex_);
        if (!terminated_ && !aborted_) cancel_ = false;
    }
    interp_.Run(program);
    if (interp_.Cancelled()) {
        LogLineTo(run_.Sub(engine_text::kRunDayLabel) + engine_text::kRunStopped, kLogDebug,
                  PW_HERE);
        return;
    }
    // A day that got nothing because a request failed, and said nothing
    // about it, still counts as an error.
    const ScriptRun::Outcome& outcome = run_.outcome;
    if (outcome.items == 0 && outcome.errorLines == 0 && !outcome.lastFailure.empty() &&
        !outcome.stopped && run_.storageFailure.empty()) {
        run_.LogError(run_.Sub(engine_text::kRunDayLabel) + engine_text::kNothingRetrieved +
                      outcome.lastFailure);
    }
}

}  // namespace pw
