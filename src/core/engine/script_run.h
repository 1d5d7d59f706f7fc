// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/day.h"
#include "core/engine/http_client.h"
#include "core/engine/tag_list.h"
#include "core/storage/articles.h"
#include "core/storage/content_info.h"
#include "core/storage/global_settings.h"

namespace pw {

class HttpCache;
class PathConfinement;
class TCInterp;
class TDM;
struct SubstitutionValues;

// The places a processor's scripts work in, handed in by its owner.
struct ScriptPlaces {
    std::string homeFolder;  // the program folder, with its trailing "/"
    std::string exePath;     // the running program (%APPLICATION%)
};

// What the built-in routines of one processor work on: the processor's
// interpreter and HTTP client, the data module reached through the hand-over
// to the main thread, and the state of the bookmark and the script run in
// hand. The processor owns one and fills it before each bookmark and run;
// the routines (builtins.h) read and change it on the processor's thread.
class ScriptRun {
  public:
    // Runs a function on the main thread and waits for it.
    using SyncHook = std::function<void(const std::function<void()>&)>;
    // Reports a status text, content day and viewed state to the owner;
    // called on the main thread, inside a hand-over.
    using StatusHook = std::function<void(const std::string& text, DayNumber syncDate, int viewed)>;

    // The processor's control words the routines use.
    struct ControlWords {
        const std::atomic<bool>& terminated;
        // A stop or abort was asked: no further fetch of this run starts.
        const std::atomic<bool>& fetchesRefused;
        std::atomic<bool>& downloading;
        std::atomic<int32_t>& scriptsReturn;
    };

    ScriptRun(TCInterp& interp, HttpClient& http, TDM& dm, ControlWords words, SyncHook sync,
              StatusHook status, ScriptPlaces places);
    ~ScriptRun();
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // Emptied before every run of a script.
    struct RunState {
        std::string OutputText;
        std::string RetrievedText;
        bool RetrievedTextLoaded = false;
        std::string DefaultFileName;
        std::string Extension;
        std::string ForcedExtension;
        std::string OutputFileName;
        std::string OutputPathName;
        std::string OutputFullName;
        std::string LoadedData;
        std::string Url;
        std::string Referer;
        int32_t TriedExtensions = 0;
        int32_t FeedViewed = 0;
        std::string StatusText;
    };

    TCInterp& interp;
    HttpClient& http;
    TDM& dm;
    ControlWords words;
    const ScriptPlaces places;

    std::string buffer;  // the retrieved data
    TagList tags;
    RunState state;

    // The bookmark in hand and the one supplied for a script run; the owner
    // reads the latter's Author after `get_pw_update`.
    Content_Info current;
    Content_Info scriptContent;
    // Kept across runs.
    std::string userAgentOverride;
    DayNumber processDate = 0;
    int32_t counter = 0;
    int32_t nowSeconds = 0;
    DayNumber today = 0;
    int logLevel = 0;  // the processor's Tag: the level of `log_error` lines
    // A trial (a bookmark tried before it is saved): when set, items go to
    // trialItem (on the main thread) instead of being recorded, and a
    // non-empty trialFeatureFolder stands in for the FeaturePathName setting.
    using TrialItemHook = std::function<void(DayNumber contentDay, const std::string& file,
                                             const std::string& output)>;
    TrialItemHook trialItem;
    std::string trialFeatureFolder;
    // A feed's recorded item of this content day and whether it was seen,
    // looked up when the bookmark was handed out (rss_parse needs it on
    // every run: a hand-over each cost more than the rest of an unchanged
    // feed's run). Used for that day only and when no batch holds the item.
    struct RecordedFeedItem {
        DayNumber contentDay = 0;
        std::optional<int32_t> viewed;
    };
    std::optional<RecordedFeedItem> recordedFeedItem;

    // What one run of a script came to, so that a run that got nothing
    // because something failed is not taken for a quiet day.
    struct Outcome {
        int items = 0;            // items written
        int errorLines = 0;       // error lines the run logged itself
        std::string lastFailure;  // the last failed request: reason and address
        bool stopped = false;     // a fetch was refused: the day is not complete
    };
    Outcome outcome;             // emptied before every run
    int requests = 0;            // requests of the bookmark in hand
    std::string storageFailure;  // set when the database failed under a routine
    // The folder whose file system was full when a file was saved; the
    // processor ends the bookmark and reports it.
    std::string diskFullFolder;

    // Logs a line of this run at the processor's level (counted as an error).
    void LogError(const std::string& message);
    // A bookmark logs at most MAX_LOG_LINES lines a run: true while it may
    // log one more; a line past the limit is counted as dropped.
    bool TakeLogLine();
    int droppedLogLines = 0;  // of the bookmark in hand
    // Counts routine work against the run's step budget and honours the
    // cancel flag; throws RunStopped when the run must end.
    void ChargeWork(uint64_t bytes);
    // Throws RunStopped when a text of `bytes` would pass the text limit.
    void CheckTextSize(size_t bytes) const;

    // Takes the settings and the processor's number at the start of a
    // bookmark (on the processor's thread; the settings through a hand-over).
    // `alsoOnMain` runs in the same hand-over (the processor's look-ups).
    // `settingsTaken`: the settings came with the hand-over that handed the
    // bookmark out (UseSettings); no hand-over here.
    void BeginBookmark(int tag, const std::function<void()>& alsoOnMain = {},
                       bool settingsTaken = false);
    // Reads the settings (main thread, inside a hand-over).
    void TakeSettings();
    // Settings read on the main thread earlier, for the bookmark in hand.
    void UseSettings(GlobalSettings settings) { settings_ = std::move(settings); }
    const GlobalSettings& Settings() const { return settings_; }

    // Runs `fn` on the main thread and waits for it. A storage error there
    // ends the script run (RunStopped) and is kept in storageFailure, so the
    // processor ends the bookmark.
    void Sync(const std::function<void()>& fn);
    // The title of the bookmark whose stored item the status event reports
    // (items are reported in batches, after the processor has moved on).
    std::string reportedTitle;
    // Raises the owner's status event; main thread only (inside Sync).
    void RaiseStatus(const std::string& text, DayNumber syncDate, int viewed) const {
        status_(text, syncDate, viewed);
    }

    // The content day of the day in hand.
    DayNumber ContentDay() const;
    SubstitutionValues Values(DayNumber day, int32_t counterValue);
    // `text` with its substitution codes replaced for the day in hand.
    std::string Sub(std::string_view text);
    // The same for a file name: the title goes in as PathSafeTitle.
    std::string SubPath(std::string_view text);
    // The confined absolute path of a script's file name; throws
    // RoutineFailure when it leads outside the program's folders.
    std::string ConfinePath(std::string_view path) const;
    // Resolves without throwing; empty when the path is refused.
    std::optional<std::string> Resolve(std::string_view path) const;
    // Free-name search counts only past the folder the path was allowed by.
    size_t AllowedPrefixLength(const std::string& absolute) const;
    // `conditional`: the request carries validators, so a 304 is an answer
    // for the caller rather than a failure.
    HttpResult Fetch(const std::string& url, const std::string& referer,
                     const std::string& extraHeader, const HttpClient::BodySink& sink,
                     bool conditional = false);
    // The conditional GET cache for a fetch of the bookmark in hand with this
    // extra header text: only a feed's plain GET (no extra header) of a run
    // that records its items uses it. Null otherwise.
    HttpCache* FeedCache(std::string_view extraHeader);
    // The cache the processors of a download run share (set by the owner
    // while the processor is idle). Without one this run keeps its own,
    // which CloseOwnCache ends when the processor goes idle.
    HttpCache* sharedCache = nullptr;
    void CloseOwnCache();
    // `save_file`: writes the retrieved data under the substituted name (a
    // daily item under the first free alternative, a feed over the old
    // file) inside the program's folders, and records the item. Throws
    // RoutineFailure when the file cannot be written, RunStopped when the
    // disk is full.
    void SaveFile(std::string_view name, int32_t flags);
    // Fetches into a new file, deleting it when the fetch fails; maxMB > 0
    // bounds the body below MAX_DOWNLOAD_MB.
    bool FetchToFile(const std::string& url, const std::string& path, int32_t maxMB = 0);
    // With the feed's option on, fetches the enclosures of articles new to
    // the bookmark into its content folder, each up to the feed's size.
    void DownloadNewEnclosures(const ParsedFeed& feed);
    // Records an item (and the bookmark's download state for the day) and
    // reports it to the owner once its row is committed. `file` is the saved
    // file the row names (empty for none); it is synced before the commit.
    void WriteItem(const std::string& file, int32_t flags, int32_t viewed);

    // ---- The group commit ----
    // Saved files are not synced one by one: the items and download states
    // of a processor wait in a batch; a commit syncs the batch's files once,
    // then stores its rows in one transaction on the main thread, and only
    // then reports the items. A crash before the commit leaves no row (the
    // bookmark stays due and its items are fetched again); after it, every
    // row names a complete file.
    //
    // A due batch is committed beside the processor (on a thread of its
    // own) while the processor goes on fetching; while one is syncing, the
    // next one grows, so a busy run makes larger batches and fewer syncs.
    // Whoever needs the rows (a look-up, the end of an activation) waits
    // for the batch in flight first. A batch is due young: left to the end
    // of a run, the syncs and the rows of all the processors would queue
    // there, after the last fetch, instead of beside the fetching.
    static constexpr size_t kBatchItems = 1000;
    static constexpr std::chrono::milliseconds kBatchAge{100};
    // A batch past this many items waits for the one in flight.
    static constexpr size_t kMaxBatchItems = 5000;
    // The bookmark's download state after the day in hand, stored with the
    // batch (never before the day's items).
    void QueueDownloadState();
    // Commits when the batch holds many entries or its first is old.
    void CommitIfDue();
    // Commits now, after the batch in flight: before the processor goes
    // idle or ends. A failure to sync or store drops the batch (nothing of
    // it is recorded) and throws; so does a failure of the batch in flight,
    // wherever it is waited for.
    void CommitPending();
    // Files saved but not yet recorded are listed, a list per batch (named
    // for this program run), so that a crash before their commit leaves
    // nothing behind: the next run removes every listed file that no row
    // names before any script runs (SweepUnrecordedLists), and so fetches
    // it again under the same name. The list stays open while its batch
    // fills: a line per file costs one write, which a crash of the program
    // does not lose; the batch's commit removes it.
    // `notOurs`: crosses off a name listed before it turned out taken.
    void NoteUnrecordedFile(const std::string& path, bool notOurs = false);
    // The lists other program runs left: their files that no row names are
    // removed, then the lists. The processors of a run each call it before
    // their first bookmark; it runs on the main thread, one at a time, so
    // none starts before the sweep is through.
    void SweepUnrecordedLists();
    void CloseUnrecordedList();
    void CloseUnrecordedListLocked();
    // Commits first when the batch holds an item of this bookmark and day,
    // so that a look-up of that row sees it.
    void CommitIfHolds(int32_t contentId, DayNumber contentDay) {
        CommitIfHolds(contentId, contentDay, contentDay);
    }
    // The same for any content day from `first` to `last`; true when it
    // committed.
    bool CommitIfHolds(int32_t contentId, DayNumber first, DayNumber last);

  private:
    void CheckSubstitutionSize(std::string_view text) const;
    std::string DataFolder() const;

    struct PendingItem {
        std::string file;
        int32_t contentId = 0;
        DayNumber contentDay = 0;
        int32_t flags = 0;
        std::string title;
        std::string output;
        int32_t viewed = 0;
        std::string statusText;
        // A saved feed's articles, read on the processor's thread and
        // stored in the item's own commit.
        std::shared_ptr<const ParsedFeed> articles;
    };
    struct PendingState {
        int32_t id = 0;
        DayNumber lastDownloaded = 0;
        int32_t lastCounter = 0;
        int32_t lastDownloadTime = 0;
        int32_t nextDownloadTime = 0;
        DayNumber nextDownloadDate = 0;
    };
    struct PendingEntry {
        bool isItem = true;
        PendingItem item;
        PendingState state;
    };
    struct Batch {
        std::vector<PendingEntry> entries;
        std::vector<std::string> files;
        // The unrecorded lists that name its files.
        std::vector<std::string> lists;
    };
    Batch TakeBatch();
    // Syncs the files and stores the rows; on any thread.
    void CommitBatch(const Batch& batch);
    // Waits for the batch in flight and removes the unrecorded lists it
    // settled; rethrows its failure.
    void FinishInFlight();
    static void RemoveSettledLists(const Batch& batch);
    bool Holds(const std::vector<PendingEntry>& entries, int32_t contentId, DayNumber first,
               DayNumber last) const;

    std::vector<PendingEntry> pending_;  // in the order they were written
    std::vector<std::string> pendingFiles_;
    Batch inFlight_;
    std::future<void> inFlightDone_;
    // Guards the open list and the lists made since the last batch was taken.
    std::mutex unrecordedMutex_;
    std::vector<std::string> listsSinceTaken_;
    std::string listFolderMade_;
    size_t pendingItems_ = 0;
    std::chrono::steady_clock::time_point pendingSince_{};

    SyncHook sync_;
    StatusHook status_;
    GlobalSettings settings_;
    std::unique_ptr<PathConfinement> confinement_;
    std::vector<std::string> confinementKey_;  // what confinement_ was built from
    int logLines_ = 0;                         // of the bookmark in hand
    int32_t maxMB_ = 0;                        // the size bound of the fetch in hand
    std::unique_ptr<HttpCache> httpCache_;     // made on first use
    int unrecordedList_ = -1;                  // the open list, the last of listsSinceTaken_
};

}  // namespace pw
