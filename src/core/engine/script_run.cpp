// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/script_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <unordered_set>

#include "core/app/error_log.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/engine/builtin_args.h"
#include "core/engine/enclosure_download.h"
#include "core/engine/feed_articles.h"
#include "core/engine/http_cache.h"
#include "core/engine/path_confinement.h"
#include "core/engine/routine_rules.h"
#include "core/engine/substitution.h"
#include "core/engine/text_routines.h"
#include "core/engine/texts.h"
#include "core/storage/secret_box.h"
#include "core/storage/storage_error.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

// Marks a line of an unrecorded list: the name was found taken, the file is
// not this program's.
constexpr std::string_view kNotOurs = "!";

// The start of this program run's list names: another run's lists (a crashed
// one's) are those without it.
const std::string& OwnListPrefix() {
    static const std::string prefix = [] {
        std::random_device device;
        const uint64_t token =
            (uint64_t{device()} << 32) ^ device() ^ static_cast<uint64_t>(::getpid());
        char text[32];
        std::snprintf(text, sizeof text, "run-%016llx-", static_cast<unsigned long long>(token));
        return std::string(text);
    }();
    return prefix;
}

std::atomic<uint64_t> listsMade{0};

}  // namespace

ScriptRun::ScriptRun(TCInterp& interpreter, HttpClient& client, TDM& dataModule,
                     ControlWords controlWords, SyncHook sync, StatusHook status,
                     ScriptPlaces scriptPlaces)
    : interp(interpreter),
      http(client),
      dm(dataModule),
      words(controlWords),
      places(std::move(scriptPlaces)),
      sync_(std::move(sync)),
      status_(std::move(status)) {}

ScriptRun::~ScriptRun() {
    // The batch in flight uses the hooks below; it ends first.
    if (inFlightDone_.valid()) inFlightDone_.wait();
    CloseUnrecordedList();
}

void ScriptRun::TakeSettings() {
    settings_ = dm.Settings();
}

void ScriptRun::BeginBookmark(int tag, const std::function<void()>& alsoOnMain,
                              bool settingsTaken) {
    logLevel = tag;
    requests = 0;
    logLines_ = 0;
    droppedLogLines = 0;
    storageFailure.clear();
    diskFullFolder.clear();
    if (!settingsTaken) {
        sync_([&] {
            TakeSettings();
            if (alsoOnMain) alsoOnMain();
        });
    }
    if (!trialFeatureFolder.empty()) settings_.FeaturePathName = trialFeatureFolder;
    interp.SetTextLimit(static_cast<size_t>(settings_.MAX_TEXT_MB) << 20);
    // Every text the routines keep counts against the script's budget too.
    interp.SetMemoryLimit(static_cast<size_t>(settings_.MAX_SCRIPT_MB) << 20, [this] {
        return buffer.size() + state.OutputText.size() + state.LoadedData.size() +
               state.RetrievedText.size();
    });
    std::vector<std::string> extra{SecretBox::DefaultKeyFile()};
    if (ErrorLog* log = TheErrorLog(); log && !log->LogFilePath().empty()) {
        extra.push_back(log->LogFilePath());
        extra.push_back(log->LogFilePath() + kOldLogSuffix);
    }
    // Templates are code the viewer runs: scripts may read them through the
    // viewer only, never write them.
    const std::string templates = FullFolder(places.homeFolder, settings_.TemplatePathName);
    if (WithTrailingSlash(SlashPath(templates)) != WithTrailingSlash(places.homeFolder))
        extra.push_back(templates);
    std::vector<std::string> folders{settings_.FeaturePathName, settings_.SupportPathName};
    // Resolving the folders costs path look-ups; they are made again only
    // when a setting changed since the last bookmark.
    std::vector<std::string> key = folders;
    key.insert(key.end(), extra.begin(), extra.end());
    if (confinement_ && key == confinementKey_) return;
    confinement_ = std::make_unique<PathConfinement>(places.homeFolder, folders,
                                                     ProgramFilesIn(places.homeFolder, extra));
    confinementKey_ = std::move(key);
}

void ScriptRun::Sync(const std::function<void()>& fn) {
    try {
        sync_(fn);
    } catch (const StorageError& error) {
        storageFailure = error.what();
        throw RunStopped(std::string(engine_text::kStorageFailed) + error.what());
    }
}

void ScriptRun::LogError(const std::string& message) {
    ++outcome.errorLines;
    if (TakeLogLine()) LogLineTo(message, logLevel, PW_HERE);
}

bool ScriptRun::TakeLogLine() {
    if (logLines_ < settings_.MAX_LOG_LINES) {
        ++logLines_;
        return true;
    }
    ++droppedLogLines;
    return false;
}

void ScriptRun::ChargeWork(uint64_t bytes) {
    interp.ChargeWork(bytes);
}

void ScriptRun::CheckTextSize(size_t bytes) const {
    interp.CheckTextSize(bytes);
}

DayNumber ScriptRun::ContentDay() const {
    return static_cast<DayNumber>(std::clamp<int64_t>(int64_t{processDate} + current.OffsetDays,
                                                      std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

SubstitutionValues ScriptRun::Values(DayNumber day, int32_t counterValue) {
    SubstitutionValues v;
    v.day = day;
    v.offsetDays = current.OffsetDays;
    v.counter = counterValue;
    v.title = current.Title;
    v.author = current.Author;
    v.handlingType = current.HandlingType;
    v.fileType = current.FileType;
    v.variables = &current.Variables;
    v.homeFolder = places.homeFolder;
    v.exePath = places.exePath;
    v.featurePathName = settings_.FeaturePathName;
    v.supportPathName = settings_.SupportPathName;
    v.extension = state.Extension;
    v.defaultFileName = state.DefaultFileName;
    v.outputFileName = state.OutputFileName;
    v.outputPathName = state.OutputPathName;
    v.outputFullName = state.OutputFullName;
    v.loadedData = state.LoadedData;
    v.url = state.Url;
    v.referer = state.Referer;
    v.retrievedText = [this]() -> std::string_view {
        // The page as first read in the run.
        if (!state.RetrievedTextLoaded) {
            state.RetrievedText = std::string(BufferText(buffer));
            state.RetrievedTextLoaded = true;
        }
        return state.RetrievedText;
    };
    return v;
}

namespace {

size_t CountNoCase(std::string_view text, std::string_view code) {
    size_t count = 0;
    for (size_t at = FindNoCase(text, code); at != std::string_view::npos;
         at = FindNoCase(text, code, at + code.size()))
        ++count;
    return count;
}

}  // namespace

void ScriptRun::CheckSubstitutionSize(std::string_view text) const {
    // The codes that stand for whole pages or files could multiply a short
    // text past the limit; judged before anything is built.
    if (text.find('%') == std::string_view::npos) return;
    const size_t estimate = text.size() +
                            CountNoCase(text, "%RETRIEVED_DATA%") * BufferText(buffer).size() +
                            CountNoCase(text, "%LOADED_DATA%") * state.LoadedData.size();
    CheckTextSize(estimate);
}

std::string ScriptRun::Sub(std::string_view text) {
    CheckSubstitutionSize(text);
    return Substitute(text, Values(processDate, counter));
}

std::string ScriptRun::SubPath(std::string_view text) {
    CheckSubstitutionSize(text);
    SubstitutionValues values = Values(processDate, counter);
    const std::string safeTitle = PathSafeTitle(current.Title);
    values.title = safeTitle;
    return Substitute(text, values);
}

std::optional<std::string> ScriptRun::Resolve(std::string_view path) const {
    return confinement_->Resolve(path);
}

size_t ScriptRun::AllowedPrefixLength(const std::string& absolute) const {
    return confinement_->AllowedPrefixLength(absolute);
}

std::string ScriptRun::ConfinePath(std::string_view path) const {
    std::optional<std::string> resolved = confinement_->Resolve(path);
    if (!resolved) throw RoutineFailure(engine_text::kPathRefused + std::string(path));
    return *resolved;
}

std::string ScriptRun::DataFolder() const {
    return settings_.DataPath.empty() ? places.homeFolder + "Data/" : settings_.DataPath;
}

void ScriptRun::NoteUnrecordedFile(const std::string& path, bool notOurs) {
    if (trialItem) return;
    std::lock_guard lock(unrecordedMutex_);
    if (unrecordedList_ < 0) {
        // Without the list the file is still saved; only a crash would leave it.
        const std::string folder = DataFolder() + engine_text::kUnrecordedFolder;
        if (folder != listFolderMade_) {
            if (!ForceFolders(folder)) return;
            listFolderMade_ = folder;
        }
        for (int attempt = 0; attempt < 3 && unrecordedList_ < 0; ++attempt) {
            const std::string list =
                folder + OwnListPrefix() + std::to_string(++listsMade) + ".txt";
            unrecordedList_ =
                ::open(list.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
            if (unrecordedList_ >= 0) listsSinceTaken_.push_back(list);
        }
        if (unrecordedList_ < 0) return;
    }
    const std::string line = (notOurs ? std::string(kNotOurs) : std::string()) + path + '\n';
    if (::write(unrecordedList_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        CloseUnrecordedListLocked();
}

void ScriptRun::CloseUnrecordedList() {
    std::lock_guard lock(unrecordedMutex_);
    CloseUnrecordedListLocked();
}

void ScriptRun::CloseUnrecordedListLocked() {
    if (unrecordedList_ >= 0) ::close(unrecordedList_);
    unrecordedList_ = -1;
}

void ScriptRun::SweepUnrecordedLists() {
    if (trialItem) return;
    // All of it in one hand-over: the main thread takes one at a time, so a
    // second processor's sweep finds the first one's done, and no lock is
    // held while waiting for the main thread.
    Sync([this] {
        TakeSettings();
        const std::string folder = DataFolder() + engine_text::kUnrecordedFolder;
        std::vector<std::string> lists;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".txt") && !name.starts_with(OwnListPrefix()))
                lists.push_back(folder + name);
        }
        for (const std::string& list : lists) {
            std::string text;
            if (!ReadWholeFile(list, text)) continue;
            const std::vector<std::string> lines = Split(text, '\n');
            std::unordered_set<std::string_view> crossedOff;
            for (const std::string& line : lines)
                if (line.starts_with(kNotOurs)) crossedOff.insert(std::string_view(line).substr(1));
            for (const std::string& path : lines) {
                if (path.empty() || path.starts_with(kNotOurs) || crossedOff.count(path) ||
                    dm.RecordsFile(path))
                    continue;
                if (std::remove(path.c_str()) == 0)
                    LogLineTo(engine_text::kRemovedUnrecorded + path, kLogDebug, PW_HERE);
            }
            std::remove(list.c_str());
        }
    });
}

HttpCache* ScriptRun::FeedCache(std::string_view extraHeader) {
    if ((current.FileType & kFileTypeFeed) == 0 || trialItem || !Trim(extraHeader).empty())
        return nullptr;
    if (sharedCache) return sharedCache;
    if (!httpCache_) httpCache_ = std::make_unique<HttpCache>(DataFolder());
    return httpCache_.get();
}

void ScriptRun::CloseOwnCache() {
    if (httpCache_) httpCache_->Close();
}

HttpResult ScriptRun::Fetch(const std::string& url, const std::string& referer,
                            const std::string& extraHeader, const HttpClient::BodySink& sink,
                            bool conditional) {
    http.SetProxy(ProxyFromSettings(settings_));

    HttpRequest request;
    request.url = url;
    request.referer = referer;
    request.userAgent = settings_.UserAgent;
    const std::string userAgent = Sub(userAgentOverride);
    if (!userAgent.empty()) request.userAgent = userAgent;
    request.extraHeaders = extraHeader;

    // A script that keeps fetching ends here rather than hammering a server.
    if (++requests > settings_.MAX_REQUESTS) {
        throw RunStopped("the bookmark made more than " + std::to_string(settings_.MAX_REQUESTS) +
                         " requests (setting MAX_REQUESTS)");
    }
    http.SetTimeouts(EnclosureTimeouts(settings_, maxMB_));

    // Once the run is told to stop, no fetch starts: a script looping over
    // slow fetches ends here instead of after all of them. Checked after the
    // reset, so an abort landing in between still cuts the fetch.
    http.ResetAbort();
    if (words.terminated || words.fetchesRefused) {
        outcome.stopped = true;
        throw RunStopped(engine_text::kFetchAfterStop);
    }
    words.downloading = true;
    HttpResult result = http.Get(request, sink);
    words.downloading = false;
    if (!result.ok && !(conditional && result.status == 304)) {
        // Why it failed, with the address; the run's outcome keeps the last
        // failure that was not the user's own abort.
        const std::string reason = result.error.empty() ? "the request failed" : result.error;
        const std::string failure = reason + " (" + url + ")";
        if (result.failure != HttpFailure::Aborted) outcome.lastFailure = failure;
        LogLineTo(engine_text::kFetchFailed + failure, kLogDebug, PW_HERE);
    }
    return result;
}

void ScriptRun::SaveFile(std::string_view name, int32_t flags) {
    const bool feed = (current.FileType & kFileTypeFeed) != 0;
    const std::string wanted = ConfinePath(SubPath(name));
    // A new folder is made before the checks that remember it.
    if (!FolderExists(ExtractFilePath(wanted))) ForceFolders(wanted);
    const PathConfinement::Write mode =
        feed ? PathConfinement::Write::Replace : PathConfinement::Write::CreateNew;
    std::string path = wanted;
    int error = 0;
    // A name taken between the look for a free one and the write: the next.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Keep what is there: the first free alternative name (it keeps
        // the allowed folder; the write checks it).
        if (!feed)
            path = FreeFileName(wanted, AllowedPrefixLength(wanted),
                                [](const std::string& candidate) { return FileExists(candidate); });
        // Listed before it is made (a crash may come right after); a name
        // that turns out taken is another's file and is crossed off again.
        const auto note = [this](const std::string& making) { NoteUnrecordedFile(making); };
        error = confinement_->WriteFile(path, buffer, mode, note);
        if (error == EACCES) throw RoutineFailure(engine_text::kPathRefused + path);
        if (error == ENOENT) {
            // The folder is new.
            error = ForceFolders(path) ? confinement_->WriteFile(path, buffer, mode, note) : errno;
        }
        if (error == EEXIST) NoteUnrecordedFile(path, /*notOurs=*/true);
        if (error != EEXIST || feed) break;
    }
    if (error != 0) {
        // A full disk fails every further item alike: the run stops.
        if (error == ENOSPC) {
            diskFullFolder = ExtractFilePath(path);
            throw RunStopped("No space left on device (" + diskFullFolder + ")");
        }
        throw RoutineFailure("cannot write " + path);
    }
    if ((flags & kRetrievedHidden) == 0) {
        state.OutputFileName = ExtractFileName(path);
        state.OutputPathName = ExtractFilePath(path);
        state.OutputFullName = path;
    }
    const int32_t recordFlags = feed && flags == 0 ? kRetrievedReplace : flags;
    WriteItem(path, recordFlags, feed ? state.FeedViewed : 0);
}

bool ScriptRun::FetchToFile(const std::string& url, const std::string& path, int32_t maxMB) {
    if (!ForceFolders(path)) throw RoutineFailure("cannot create the folder of " + path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw RoutineFailure("cannot create " + path);
    maxMB_ = maxMB;
    const HttpResult result =
        Fetch(url, std::string(), std::string(), [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        });
    maxMB_ = 0;
    out.close();
    if (result.ok && out) return true;
    std::remove(path.c_str());
    return false;
}

void ScriptRun::WriteItem(const std::string& file, int32_t flags, int32_t viewed) {
    // The bookmark's download state, stored after the day.
    const DayNumber contentDay = ContentDay();
    if (contentDay > current.LastDownloaded) {
        current.LastDownloaded = contentDay;
        current.LastDownloadTime = 0;
    }
    if (nowSeconds > current.LastDownloadTime) current.LastDownloadTime = nowSeconds - 61;
    current.LastCounter = counter;
    state.OutputText = Sub(state.OutputText);

    ++outcome.items;
    recordedFeedItem.reset();  // what was looked up no longer holds
    if (trialItem) {
        Sync([&] { trialItem(contentDay, file, state.OutputText); });
        return;
    }
    PendingEntry entry;
    entry.item =
        PendingItem{file,   current.id,       contentDay, flags, current.Title, state.OutputText,
                    viewed, state.StatusText, nullptr};
    if ((current.FileType & kFileTypeFeed) && !file.empty() && !(flags & kRetrievedHidden)) {
        if (std::optional<ParsedFeed> feed = ParseFeedBytes(buffer, state.Url))
            entry.item.articles = std::make_shared<const ParsedFeed>(std::move(*feed));
    }
    std::shared_ptr<const ParsedFeed> articles = entry.item.articles;
    if (pending_.empty()) pendingSince_ = std::chrono::steady_clock::now();
    pending_.push_back(std::move(entry));
    if (!file.empty()) pendingFiles_.push_back(file);
    ++pendingItems_;
    if (articles) DownloadNewEnclosures(*articles);
}

void ScriptRun::DownloadNewEnclosures(const ParsedFeed& feed) {
    std::vector<std::string> keys;
    for (const ParsedArticle& a : feed.Articles)
        if (!a.Enclosures.empty()) keys.push_back(a.Key);
    if (keys.empty()) return;
    FeedOptions options;
    std::vector<std::string> fresh;
    Sync([&] {
        options = dm.LoadFeedOptions(current.id);
        if (options.AutoEnclosures) fresh = dm.NewArticleKeys(current.id, keys);
    });
    if (!options.AutoEnclosures) return;
    const int64_t maxBytes = int64_t{options.MaxEnclosureMB} << 20;
    for (const ParsedArticle& a : feed.Articles) {
        if (std::find(fresh.begin(), fresh.end(), a.Key) == fresh.end()) continue;
        for (const ArticleEnclosure& e : a.Enclosures) {
            if (maxBytes > 0 && e.Length > maxBytes) {
                LogLineTo(engine_text::kEnclosureTooLarge + e.Url, kLogDebug, PW_HERE);
                continue;
            }
            if (!StartsWithNoCase(e.Url, "http://") && !StartsWithNoCase(e.Url, "https://"))
                continue;
            // The feed's own folder, confined like every file a script writes.
            std::optional<std::string> path =
                Resolve(SubPath(settings_.FeaturePathName) + EnclosureFileName(e.Url));
            if (!path || FileExists(*path)) continue;
            try {
                if (!FetchToFile(e.Url, *path, options.MaxEnclosureMB))
                    LogLineTo(engine_text::kEnclosureFailed + e.Url, kLogError, PW_HERE);
            } catch (const RoutineFailure& failure) {
                LogLineTo(engine_text::kEnclosureFailed + std::string(failure.what()), kLogError,
                          PW_HERE);
            }
        }
    }
}

void ScriptRun::QueueDownloadState() {
    PendingEntry entry;
    entry.isItem = false;
    entry.state = PendingState{current.id,
                               current.LastDownloaded,
                               current.LastCounter,
                               current.LastDownloadTime,
                               current.NextDownloadTime,
                               current.NextDownloadDate};
    if (pending_.empty()) pendingSince_ = std::chrono::steady_clock::now();
    pending_.push_back(std::move(entry));
}

ScriptRun::Batch ScriptRun::TakeBatch() {
    Batch batch{std::move(pending_), std::move(pendingFiles_), {}};
    pending_.clear();
    pendingFiles_.clear();
    pendingItems_ = 0;
    // Every file listed so far is in this batch (or failed before it was
    // saved); what is saved next goes to a new list.
    std::lock_guard lock(unrecordedMutex_);
    CloseUnrecordedListLocked();
    batch.lists = std::move(listsSinceTaken_);
    listsSinceTaken_.clear();
    return batch;
}

bool ScriptRun::Holds(const std::vector<PendingEntry>& entries, int32_t contentId, DayNumber first,
                      DayNumber last) const {
    return std::any_of(entries.begin(), entries.end(), [&](const PendingEntry& entry) {
        return entry.isItem && entry.item.contentId == contentId &&
               entry.item.contentDay >= first && entry.item.contentDay <= last;
    });
}

void ScriptRun::CommitIfDue() {
    if (inFlightDone_.valid()) {
        // Still syncing: the next batch grows meanwhile, up to a bound.
        if (inFlightDone_.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
            pendingItems_ < kMaxBatchItems)
            return;
        FinishInFlight();
    }
    if (pending_.empty()) return;
    if (pendingItems_ < kBatchItems && std::chrono::steady_clock::now() - pendingSince_ < kBatchAge)
        return;
    inFlight_ = TakeBatch();
    inFlightDone_ = std::async(std::launch::async, [this] {
        CommitBatch(inFlight_);
        RemoveSettledLists(inFlight_);
    });
}

void ScriptRun::FinishInFlight() {
    if (!inFlightDone_.valid()) return;
    std::future<void> done = std::move(inFlightDone_);
    try {
        done.get();  // a failure drops the batch: its files stay listed
    } catch (...) {
        inFlight_ = Batch{};
        throw;
    }
    inFlight_ = Batch{};
}

bool ScriptRun::CommitIfHolds(int32_t contentId, DayNumber first, DayNumber last) {
    if (!Holds(inFlight_.entries, contentId, first, last) &&
        !Holds(pending_, contentId, first, last))
        return false;
    // Called from a routine: a failure ends the run as one in Sync does.
    try {
        CommitPending();
        return true;
    } catch (const StorageError& error) {
        storageFailure = error.what();
        throw RunStopped(std::string(engine_text::kStorageFailed) + error.what());
    }
}

void ScriptRun::CommitPending() {
    FinishInFlight();
    if (pending_.empty()) return;
    const Batch batch = TakeBatch();
    CommitBatch(batch);
    RemoveSettledLists(batch);
}

void ScriptRun::CommitBatch(const Batch& batch) {
    const std::vector<PendingEntry>& entries = batch.entries;
    // The files reach the disk before any row that names them.
    std::string failedPath;
    if (!SyncFileSystems(batch.files, failedPath))
        throw StorageError("cannot sync the saved files (" + failedPath + ")");
    sync_([&] {
        std::vector<std::pair<const PendingItem*, int32_t>> reports;
        {
            TDM::Batch transaction(dm);
            for (const PendingEntry& entry : entries) {
                if (!entry.isItem) {
                    const PendingState& s = entry.state;
                    dm.SaveDownloadState(s.id, s.lastDownloaded, s.lastCounter, s.lastDownloadTime,
                                         s.nextDownloadTime, s.nextDownloadDate);
                    continue;
                }
                const PendingItem& item = entry.item;
                int32_t handedBack = item.viewed;
                bool replaced = false;
                const int32_t rowId =
                    dm.WriteRetrieved(item.file, item.contentId, item.contentDay, item.flags,
                                      item.title, item.output, handedBack, replaced);
                if (item.articles) dm.StoreArticles(item.contentId, rowId, *item.articles);
                int32_t shown = handedBack;
                if (item.flags & kRetrievedHidden) shown = 1;
                // A replaced item the user had seen (or not) comes back as new.
                if ((item.flags & kRetrievedReplace) && replaced && handedBack != item.viewed)
                    shown = 0;
                reports.emplace_back(&item, shown);
            }
            transaction.Commit();
        }
        // Counted as downloaded only now that the rows are stored.
        for (const auto& [item, shown] : reports) {
            reportedTitle = item->title;
            RaiseStatus(item->statusText, item->contentDay, shown);
        }
        reportedTitle.clear();
    });
}

void ScriptRun::RemoveSettledLists(const Batch& batch) {
    // Every file these lists name is recorded now.
    for (const std::string& list : batch.lists) std::remove(list.c_str());
}

}  // namespace pw
