// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/day.h"
#include "core/storage/articles.h"
#include "core/storage/content_info.h"
#include "core/storage/global_settings.h"
#include "core/storage/retrieved_list.h"
#include "core/storage/search.h"
#include "core/storage/storage_error.h"

namespace pw {

class WriteTransaction;

// Sizes of the text fields of Retrieved, General and Tips (bytes).
constexpr size_t kFileSize = 255;
constexpr size_t kSettingKeySize = 32;
constexpr size_t kSettingValueSize = 128;
constexpr size_t kTipSize = 255;

// A row of Retrieved with the title of its bookmark (empty when the bookmark
// no longer exists). Queries that do not select a field leave it at zero;
// the lists' reads leave Output empty (RetrievedOutput reads it for the item
// shown).
struct RetrievedRow {
    int32_t id = 0;
    int32_t Content_Id = 0;
    DayNumber Content_Date = 0;
    int32_t Viewed = 0;
    DayNumber Download_Date = 0;
    std::string File;
    int32_t Flags = 0;
    std::string Output;
    std::string Title;
};

// One result row of CalendarDates: how many items of one viewed state a day holds.
struct CalendarDateCount {
    int32_t Viewed = 0;
    DayNumber Content_Date = 0;
    int64_t counter = 0;  // the query's count
    bool operator==(const CalendarDateCount&) const = default;
};

// One result row of DiskCleanupRetrievedList.
struct CleanupItem {
    std::string File;
    int32_t id = 0;
};

// Result of ContentCount: highest bookmark id and number of bookmarks (0, 0
// for an empty table).
struct ContentCountResult {
    int64_t maxid = 0;
    int64_t countid = 0;
};

struct GroupRow {
    int32_t id = 0;
    std::string Group;
    int32_t Parent = 0;  // 0 for a top-level group
};

// The data module: owns the database "pagewren.db" in the data folder and
// every routine that reads or writes it, and the in-memory list of new items.
// Failures of the database raise StorageError; a missing row is never an
// error.
//
// Threads: main thread only, with no exception. A processor's thread reaches
// it only through a MainThread::Sync hand-over, which runs the call on the
// main thread while the processor waits, so one routine runs at a time.
// Inside, two private locks follow the data module's rule and are never
// nested: ContentLock is held for every change of a Content row and every
// read of a whole bookmark (LoadContent, AllContent, SaveContent, ...);
// RetrievedLock for every record routine of Retrieved and for every change
// of the list of new items (WriteRetrieved, AddToRetrievedList,
// FindRetrieved, GetRetrievedViewed, RetrievedById, RetrievedOutput,
// MarkViewed, SetViewed, DeleteRetrieved). The view queries (ListContent, CalendarDates,
// DateContent, SearchContent, DiskCleanupRetrievedList, ContentCount), settings, groups and
// tips take none. Callbacks (OnContentAdded, OnDateContentChanged) run after
// the lock is released, so they may call back into the data module. The
// locks do not make the class usable from other threads.
class TDM {
  public:
    struct Options {
        int busyTimeoutMs = 5000;  // how long a write waits for another program's lock
        bool readOnly = false;
    };
    using LogFunction =
        std::function<void(const std::string& message, int level, const std::string& location)>;

    static constexpr const char* kDatabaseFileName = "pagewren.db";

    // Opens (and on first use creates) "<dataPath>/pagewren.db", creating the
    // folder when missing. A file that is not ours, or lacks a table, raises
    // StorageError naming the file and the table.
    TDM(const std::string& dataPath, GlobalSettings& settings);
    TDM(const std::string& dataPath, GlobalSettings& settings, Options options);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    const std::string& DatabasePath() const;
    GlobalSettings& Settings() { return settings_; }

    // Where failures worth a log line go (the error log sets it; nothing by default).
    void SetLog(LogFunction log);
    void Log(const std::string& message, int level, const std::string& location) const;

    // Groups several writes into one transaction (bookmark imports, the
    // settings save). Rolls back unless Commit() is called. Nestable.
    class Batch {
      public:
        explicit Batch(TDM& dm);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Commit();

      private:
        TDM& dm_;
        std::unique_ptr<WriteTransaction> tx_;
    };

    // "ok" when the database is sound; otherwise the problems found.
    bool IntegrityCheck(std::string& report);
    // Raises StorageError ("The database ... is damaged: ...") unless the
    // integrity check finds the database sound: for writes that must not
    // go into a damaged file.
    void RequireIntact();

    // Neither lock is held: a routine, failed or not, releases its lock.
    bool LocksFree();

    // Called with the record of a bookmark that SaveContent has just appended.
    std::function<void(const Content_Info&)> OnContentAdded;
    // Called when MarkViewed changed an item of CalendarDay, so that the
    // calendar's day list is read again.
    std::function<void()> OnDateContentChanged;

    // ---- Queries ----
    // Opens the due-bookmark query (SubscribedTable): subscribed bookmarks due
    // before day LDD, or on day LDD2 at LDT seconds or earlier. Resets
    // LastSubscribedId to -1.
    void OpenSubscribedTable(DayNumber LDD, DayNumber LDD2, int32_t LDT);
    void CloseSubscribedTable();
    int32_t LastSubscribedId() const { return lastSubscribedId_; }
    // Rows of the lists as they are read, one at a time: every field but
    // Output, which is read only for the item shown. The row handed over is
    // reused for the next one. The visitor may use other routines of the
    // data module but not the read that calls it (it would start that read
    // over).
    using RowVisitor = std::function<void(const RetrievedRow&)>;
    // Items written on day cdate whose bookmark exists, by title, then
    // content date (without Output, in both forms).
    std::vector<RetrievedRow> ListContent(DayNumber cdate);
    void ListContent(DayNumber cdate, const RowVisitor& each);
    // Per content day and viewed state, the number of items from sdate to edate inclusive.
    std::vector<CalendarDateCount> CalendarDates(DayNumber sdate, DayNumber edate);
    // Items of one bookmark whose content date is on or before Current_Date.
    std::vector<CleanupItem> DiskCleanupRetrievedList(int32_t Current_id, DayNumber Current_Date);
    ContentCountResult ContentCount();
    // The day view: every item of content day `day` in file name order, with
    // Title (and Output in the form that returns the rows).
    std::vector<RetrievedRow> DateContent(DayNumber day);
    void DateContent(DayNumber day, const RowVisitor& each);
    // Every stored item whose bookmark title contains `text` (ASCII case
    // ignored), newest content date first, without Output. The title is
    // matched inside SQLite and the rows are handed on as they come, so a
    // broad search over a large store holds one row at a time.
    std::vector<RetrievedRow> SearchContent(const std::string& text);
    void SearchContent(const std::string& text, const RowVisitor& each);
    DayNumber CalendarDay() const { return calendarDay_; }
    void SetCalendarDay(DayNumber day) { calendarDay_ = day; }

    // ---- Settings (table General; keys in upper case) ----
    std::string GetSettingString(const std::string& key, const std::string& defaultValue);
    int32_t GetSettingInt(const std::string& key, int32_t defaultValue);
    void SetSettingString(const std::string& key, const std::string& value);
    void SetSettingInt(const std::string& key, int32_t value);

    // ---- Bookmarks ----
    // The next due bookmark of the open SubscribedTable, each once, in the
    // query's order; nullopt when none is left. Sets FeedSeen for feeds.
    std::optional<Content_Info> NextDueContent();
    // How many due bookmarks NextDueContent has not handed out yet (some may
    // turn out deleted).
    size_t DueLeft() const;
    // The bookmark with this id; nullopt when there is none.
    std::optional<Content_Info> LoadContent(int32_t id);
    static void CopyContentInfo(const Content_Info& source, Content_Info& destination);
    // Adds or updates by info.id: -1 adds unless the title exists (id stays -1
    // when skipped), 0 adds, 1..99999999 updates an existing one only,
    // 100000000 and up updates or adds under that id. The new id is written
    // back; NextDownloadTime of a day or more is folded into the date.
    void SaveContent(Content_Info& info);
    void SaveDownloadState(int32_t id, DayNumber lastDownloaded, int32_t lastCounter,
                           int32_t lastDownloadTime, int32_t nextDownloadTime,
                           DayNumber nextDownloadDate);
    void SaveVariables(int32_t id, const std::vector<std::string>& list);
    void SetContentGroup(int32_t id, int32_t group);
    void SetSubscribed(int32_t id, int32_t value);
    void DeleteContent(int32_t id);
    // Every bookmark in id order (the subscription tree, export, disk cleanup).
    std::vector<Content_Info> AllContent();

    // ---- Groups ----
    int32_t AddGroup(const std::string& name);
    void RenameGroup(const std::string& name, int32_t id);
    void SetGroupParent(int32_t id, int32_t parent);
    void DeleteGroup(int32_t id);
    std::string GroupName(int32_t id);
    int32_t GroupIdByName(const std::string& name);  // 0 when there is none
    std::vector<GroupRow> AllGroups();               // in id order

    // ---- Tips ----
    std::string TipText(int32_t number);  // empty when there is no such tip
    int32_t TipCount();

    // ---- Retrieved items ----
    // Records one item and, unless hidden, puts it in the list of new items.
    // With kRetrievedReplace an existing row of the same bookmark and content
    // date is updated (replaced = true) and `viewed` hands back its former
    // Viewed. Returns the row's id.
    int32_t WriteRetrieved(const std::string& file, int32_t contentId, DayNumber contentDate,
                           int32_t flags, const std::string& title, const std::string& output,
                           int32_t& viewed, bool& replaced);
    // The list keeps no Output: the item shown reads it (RetrievedOutput).
    void AddToRetrievedList(int32_t id, int32_t contentId, DayNumber contentDate,
                            const std::string& title, int32_t flags, const std::string& file,
                            int32_t viewed);
    // The first item (by id) of a bookmark and content date, with File,
    // Flags, Output, id and Viewed filled in; nullopt when there is none.
    std::optional<RetrievedRow> FindRetrieved(int32_t contentId, DayNumber contentDate);
    // The same for every content date from `first` to `last` at once: the
    // first item of each date that has one, in date order (Content_Date
    // filled in too). One query where a bookmark catches up many days.
    std::vector<RetrievedRow> FindRetrievedDays(int32_t contentId, DayNumber first, DayNumber last);
    // Some item names this file.
    bool RecordsFile(const std::string& file);
    // Viewed of that same first item; nullopt when there is none.
    std::optional<int32_t> GetRetrievedViewed(int32_t contentId, DayNumber contentDate);
    // One item by its id, with its bookmark's title; nullopt when there is none.
    std::optional<RetrievedRow> RetrievedById(int32_t id);
    // The output text of one item, for showing it; nullopt when the row is gone.
    std::optional<std::string> RetrievedOutput(int32_t id);
    void MarkViewed(int32_t id, DayNumber contentDate);
    // Sets Viewed of these items (id, content date) in one transaction, and
    // of their entries in the list of new items; returns how many.
    int32_t SetViewed(const std::vector<std::pair<int32_t, DayNumber>>& items, int32_t viewed);
    // Every unviewed item of a content date, of a bookmark, of the list of
    // new items marked seen; each returns how many.
    int32_t MarkDayViewed(DayNumber contentDate);
    int32_t MarkBookmarkViewed(int32_t contentId);
    int32_t MarkListViewed();
    void DeleteRetrieved(int32_t id);
    // Adds the items written on `date` (not hidden, bookmark present) to the list.
    void FillRetrievedList(DayNumber date);
    // The in-memory list of new items and its sorted view.
    RetrievedList& RetrievedItems();
    // "<title> (<date in the DateFormat setting>)", cut to 128 bytes.
    std::string TitleDate(const std::string& title, DayNumber contentDate) const;

    // ---- Articles (tdm_articles.cpp; no lock: rows of their own) ----
    // Stores one parse of a feed item: articles new to the bookmark come in
    // unread, known ones (same key) keep their read state and take the new
    // texts; every one present now names `retrievedId` and today. Articles
    // that left the feed stay for the bookmark's ArchiveDays (for ever with
    // 0) and then go. One transaction; OnArticlesStored follows.
    void StoreArticles(int32_t contentId, int32_t retrievedId, const ParsedFeed& feed);
    // Unread articles per feed bookmark (bookmarks without any are left out).
    std::map<int32_t, int64_t> UnreadArticleCounts();
    // Newest first (unknown dates last, then by id, newest first).
    std::vector<ArticleSummary> ListArticles(const ArticleQuery& query);
    std::optional<Article> ReadArticle(int64_t id);
    void SetArticleRead(int64_t id, bool read);
    // Marks every article of these bookmarks read (empty: all); how many changed.
    int64_t MarkArticlesRead(const std::vector<int32_t>& contentIds);
    // The keys of `keys` that the bookmark has no article for yet.
    std::vector<std::string> NewArticleKeys(int32_t contentId,
                                            const std::vector<std::string>& keys);
    // Removes the articles whose newest item this was (DeleteRetrieved does).
    void DeleteArticlesOfItem(int32_t retrievedId);
    // The bookmark's enclosure options (defaults when none are stored).
    FeedOptions LoadFeedOptions(int32_t contentId);
    void SaveFeedOptions(int32_t contentId, const FeedOptions& options);
    // Called on the main thread after StoreArticles stored a bookmark's
    // articles (a run's commit): the window reads its counts again. Inside
    // a Batch it waits for the batch's commit, so it never reports rows
    // that are rolled back.
    std::function<void(int32_t contentId)> OnArticlesStored;

    // ---- Full-text search (search_index.cpp) ----
    // Articles (title, texts), the text of items that are not feed items and
    // bookmark titles holding every word of `text` (each a word prefix, case
    // and accents ignored): bookmarks first, then newest first, at most 200.
    std::vector<SearchHit> SearchEverything(const std::string& text);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    GlobalSettings& settings_;
    // See the class comment for what each guards.
    std::mutex ContentLock;
    std::mutex RetrievedLock;
    int32_t lastSubscribedId_ = -1;
    DayNumber calendarDay_ = 0;

    bool ArticlesReady();
    void NoteArticlesStored(int32_t contentId);
    void FlushArticleNotices(bool committed);
    bool ReadContentRow(int32_t id, Content_Info& info, std::string& variablesText);
    void FinishContentInfo(Content_Info& info, const std::string& variablesText) const;
    int32_t NextLocalId();
};

}  // namespace pw
