// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/tdm.h"

#include <limits>

#include "core/app/error_log.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/storage/schema.h"
#include "core/storage/search_index.h"
#include "core/storage/tdm_impl.h"

namespace pw {

// Opens the application's database, brings its schema and search index up to date, and then serves
// queries and stores settings and groups over one connection. A typical method takes a cached
// statement with Use, binds its values, steps through the rows and lets the scope reset the
// statement. Overloads with a visitor pass rows on one at a time and reuse a single row object,
// while those returning a vector collect copies or read into new elements. Batch joins the writes
// of several calls into one transaction and settles the article notices when it ends. The two
// reads of a single Retrieved row also hold RetrievedLock.
const char* const kSubscribedTableSql =
    "select * from content where Subscribed = 1 and (NextDownloadDate < :LDD or "
    "(NextDownloadDate = :LDD2 \nand NextDownloadTime <= :LDT))";
// An inner join: a Retrieved row whose Content row is gone does not appear, unlike in the left
// joins further down. Download_Date is not selected, so ListContent fills it in itself.
const char* const kListContentSql =
    "select a.Flags, a.File, a.Viewed, a.id, a.Content_id, a.Content_Date, b.Title "
    "from Retrieved a, \nContent b where a.Download_Date =:cdate and a.Content_id = b.id order "
    "by Title, Content_Date";
// Groups by date and viewed value, so a day holding both viewed and unviewed items gives two rows.
const char* const kCalendarDatesSql =
    "select viewed, content_date, count(content_date) as counter from Retrieved where "
    "content_date >= \n:sdate and content_date <= :edate group by content_date, viewed";
const char* const kDiskCleanupRetrievedListSql =
    "select a.File, a.id  from Retrieved a where  a.Content_Id = :Current_id and a.Content_Date "
    "\n<= :Current_Date";
const char* const kContentCountSql = "select max(id) as maxid, count(id) as countid from content";

namespace {

// Reading and writing both pass through here, so "Threads" and "THREADS" name the same row. Keys
// that agree up to kSettingKeySize would share a row as well.
std::string SettingKey(const std::string& key) {
    return ToUpperAscii(TruncateUtf8(key, kSettingKeySize));
}

}  // namespace

TDM::TDM(const std::string& dataPath, GlobalSettings& settings)
    : TDM(dataPath, settings, Options{}) {}

// The order matters: the folder must exist before the file can be created, and the schema must
// stand before the search index is touched. A failure in any step leaves by exception. A read-only
// store stops after the schema step and does no index work.
TDM::TDM(const std::string& dataPath, GlobalSettings& settings, Options options)
    : impl_(std::make_unique<Impl>()), settings_(settings) {
    std::string folder = WithTrailingSlash(dataPath.empty() ? std::string("./") : dataPath);
    if (!options.readOnly && !ForceFolders(folder)) {
        throw StorageError("The data folder \"" + folder + "\" cannot be created.");
    }
    // Only an empty DataPath is filled in, so a second TDM over the same settings does not
    // redirect a path that is already set.
    if (settings_.DataPath.empty()) settings_.DataPath = folder;

    SqliteDb::OpenOptions open;
    open.readOnly = options.readOnly;
    open.busyTimeoutMs = options.busyTimeoutMs;
    impl_->db = SqliteDb::Open(folder + kDatabaseFileName, open);
    PrepareSchema(impl_->db, options.readOnly);
    if (options.readOnly) return;
    // Three ways to get an index: all of it now, all of it now because it is small, or left for
    // later in pieces.
    if (!options.searchIndexInPieces) {
        impl_->searchIndexBuilt = EnsureSearchIndex(impl_->db);
    } else if (BeginSearchIndex(impl_->db)) {
        // A few rows (a new store has none) take less than a piece: at once.
        impl_->searchIndexTotal = SearchIndexSources(impl_->db);
        if (impl_->searchIndexTotal <= options.searchIndexAtOnce) {
            // The largest possible limit makes one piece cover everything, so no later piece is
            // needed.
            const int64_t indexed =
                SearchIndexPiece(impl_->db, std::numeric_limits<int64_t>::max()).indexed;
            // -1 stands for nothing to report; SetLog announces only counts above 0.
            impl_->searchIndexBuilt = indexed > 0 ? indexed : -1;
        } else {
            // More rows than searchIndexAtOnce: only the flag is raised, so that opening does not
            // wait for the index.
            impl_->searchIndexBuilding = true;
        }
    }
}

// Defined here, where Impl is a complete type; unique_ptr cannot delete it where it is only
// declared.
TDM::~TDM() = default;

const std::string& TDM::DatabasePath() const {
    return impl_->db.Path();
}

void TDM::SetLog(LogFunction log) {
    impl_->log = std::move(log);
    // The index is built in the constructor, before a log can be attached, so its count waits
    // until now. Setting it to -1 afterwards keeps a later SetLog from announcing it again.
    if (impl_->log && impl_->searchIndexBuilt > 0) {
        impl_->log("Built the search index from " + std::to_string(impl_->searchIndexBuilt) +
                       " articles, items and bookmarks.",
                   kLogDebug, PW_HERE);
        impl_->searchIndexBuilt = -1;
    }
}

void TDM::Log(const std::string& message, int level, const std::string& location) const {
    // Messages sent before SetLog has supplied a function are dropped, not queued.
    if (impl_->log) impl_->log(message, level, location);
}

// The transaction starts with the object. A Batch made while another is open becomes a savepoint,
// so its Commit is undone if the outer one rolls back.
TDM::Batch::Batch(TDM& dm) : dm_(dm), tx_(std::make_unique<WriteTransaction>(dm.impl_->db)) {}
TDM::Batch::~Batch() {
    // tx_ is empty only after a successful Commit, which has settled the notices already.
    if (!tx_) return;
    tx_.reset();  // rolls back
    dm_.FlushArticleNotices(false);
}
void TDM::Batch::Commit() {
    // If this throws, tx_ is still set, so the destructor rolls back and flushes with false. The
    // flush with true can therefore follow only a commit that succeeded.
    tx_->Commit();
    tx_.reset();
    dm_.FlushArticleNotices(true);
}

// SQLite answers with the single row "ok" for an intact file, otherwise with a row for each
// problem found. The rows are joined by line breaks, so one problem is enough to make the
// comparison fail.
bool TDM::IntegrityCheck(std::string& report) {
    report.clear();
    auto q = impl_->db.Use("PRAGMA integrity_check");
    while (q->Step()) {
        if (!report.empty()) report += '\n';
        report += q->Text(0);
    }
    return report == "ok";
}

void TDM::RequireIntact() {
    std::string report;
    try {
        if (IntegrityCheck(report)) return;
    } catch (const StorageError& e) {
        // Damage that stops the check itself names itself.
        throw StorageError(std::string(e.what()) + " Nothing was written into it.");
    }
    // The first problems are enough to name the damage.
    std::vector<std::string> lines = Split(report, '\n');
    // With five problems reported, the message carries the first three as "a; b; c".
    if (lines.size() > 3) lines.resize(3);
    std::string found;
    for (const std::string& line : lines) found += (found.empty() ? "" : "; ") + line;
    throw StorageError("The database \"" + DatabasePath() + "\" is damaged: " + found +
                       ". Nothing was written into it.");
}

// ---- Queries ----

void TDM::OpenSubscribedTable(DayNumber LDD, DayNumber LDD2, int32_t LDT) {
    // The ids are taken at once, so the read ends here and the rows can be
    // written while the run walks them; each row is read fresh when handed out.
    std::vector<int32_t> ids;
    {
        auto q = impl_->db.Use(kSubscribedTableSql);
        // SQLite numbers named parameters by first appearance, so 1, 2 and 3 are :LDD, :LDD2 and
        // :LDT. A row is due when its date is before LDD, or when it falls on LDD2 with a time no
        // later than LDT. Reordering the SQL would silently change what is bound.
        q->Bind(1, LDD).Bind(2, LDD2).Bind(3, LDT);
        int idColumn = q->ColumnIndex("id");
        while (q->Step()) ids.push_back(static_cast<int32_t>(q->Int(idColumn)));
    }
    // Replaced only after the whole read has succeeded, so an exception above leaves the previous
    // list in place.
    impl_->dueIds = std::move(ids);
    impl_->duePos = 0;
    impl_->dueOpen = true;
    lastSubscribedId_ = -1;
}

void TDM::CloseSubscribedTable() {
    impl_->dueIds.clear();
    impl_->duePos = 0;
    impl_->dueOpen = false;
}

std::vector<RetrievedRow> TDM::ListContent(DayNumber cdate) {
    std::vector<RetrievedRow> rows;
    ListContent(cdate, [&rows](const RetrievedRow& r) { rows.push_back(r); });
    return rows;
}

void TDM::ListContent(DayNumber cdate, const RowVisitor& each) {
    auto q = impl_->db.Use(kListContentSql);
    q->Bind(1, cdate);
    const RetrievedRowReader reader(*q);
    RetrievedRow r;
    // The query has no such column, and ReadInto leaves members without a column alone, so this
    // one assignment holds for every row of the loop.
    r.Download_Date = cdate;
    while (q->Step()) {
        reader.ReadInto(*q, r);
        // The row is overwritten by the next step, so a visitor that wants to keep it must copy
        // it. It must not call ListContent itself either: both calls would share one cached
        // statement, and binding fails while its rows are being read.
        each(r);
    }
}

std::vector<CalendarDateCount> TDM::CalendarDates(DayNumber sdate, DayNumber edate) {
    std::vector<CalendarDateCount> rows;
    auto q = impl_->db.Use(kCalendarDatesSql);
    // Both ends belong to the range, so passing the same day twice counts that single day.
    q->Bind(1, sdate).Bind(2, edate);
    while (q->Step()) {
        rows.push_back(
            {static_cast<int32_t>(q->Int(0)), static_cast<DayNumber>(q->Int(1)), q->Int(2)});
    }
    return rows;
}

std::vector<CleanupItem> TDM::DiskCleanupRetrievedList(int32_t Current_id, DayNumber Current_Date) {
    std::vector<CleanupItem> rows;
    auto q = impl_->db.Use(kDiskCleanupRetrievedListSql);
    q->Bind(1, Current_id).Bind(2, Current_Date);
    while (q->Step()) rows.push_back({q->Text(0), static_cast<int32_t>(q->Int(1))});
    return rows;
}

ContentCountResult TDM::ContentCount() {
    auto q = impl_->db.Use(kContentCountSql);
    ContentCountResult result;
    if (q->Step()) {
        // An empty table gives NULL for the maximum, reported as 0 beside a count of 0. The two
        // numbers differ once ids have gaps: ids 1, 2 and 5 give maxid 5 and countid 3.
        result.maxid = q->IsNull(0) ? 0 : q->Int(0);
        result.countid = q->Int(1);
    }
    return result;
}

// Everything after SELECT up to the join, to be followed by a WHERE clause; the trailing space
// keeps the two apart. The left join keeps rows whose Content row is gone, and coalesce gives
// those an empty title.
const char* const kRetrievedRowColumns =
    "r.id, r.Content_Id, r.Content_Date, r.Viewed, r.Download_Date, r.File, r.Flags, r.Output, "
    "coalesce(c.Title, '') AS Title FROM Retrieved r LEFT JOIN Content c ON c.id = r.Content_Id ";
// The same columns without Output, so that a list does not load the stored pages. Rows read
// through it leave Output as it was.
const char* const kRetrievedLightColumns =
    "r.id, r.Content_Id, r.Content_Date, r.Viewed, r.Download_Date, r.File, r.Flags, "
    "coalesce(c.Title, '') AS Title FROM Retrieved r LEFT JOIN Content c ON c.id = r.Content_Id ";

// Looks the column numbers up once for a whole query. They fit only the statement they were taken
// from; a column it does not select gets -1.
RetrievedRowReader::RetrievedRowReader(const SqliteStatement& q)
    : id_(q.ColumnIndex("id")),
      contentId_(q.ColumnIndex("Content_Id")),
      contentDate_(q.ColumnIndex("Content_Date")),
      viewed_(q.ColumnIndex("Viewed")),
      downloadDate_(q.ColumnIndex("Download_Date")),
      file_(q.ColumnIndex("File")),
      flags_(q.ColumnIndex("Flags")),
      output_(q.ColumnIndex("Output")),
      title_(q.ColumnIndex("Title")) {}

void RetrievedRowReader::ReadInto(const SqliteStatement& q, RetrievedRow& out) const {
    auto i32 = [&q](int column) { return static_cast<int32_t>(q.Int(column)); };
    // A column the query lacks leaves its member untouched. That lets one reader serve the full,
    // the light and the ListContent selections, and it means a reused row keeps whatever was in
    // such a member before.
    if (id_ >= 0) out.id = i32(id_);
    if (contentId_ >= 0) out.Content_Id = i32(contentId_);
    if (contentDate_ >= 0) out.Content_Date = i32(contentDate_);
    if (viewed_ >= 0) out.Viewed = i32(viewed_);
    if (downloadDate_ >= 0) out.Download_Date = i32(downloadDate_);
    if (file_ >= 0) out.File = q.Text(file_);
    if (flags_ >= 0) out.Flags = i32(flags_);
    if (output_ >= 0) out.Output = q.Text(output_);
    if (title_ >= 0) out.Title = q.Text(title_);
}

namespace {

constexpr const char* kDateContentWhere = "WHERE r.Content_Date = ? ORDER BY r.File, r.id";
// Joining these at start-up is sound because the pointers they use are constant-initialized and so
// are set before any string is built.
const std::string kDateContentSql =
    std::string("SELECT ") + kRetrievedRowColumns + kDateContentWhere;
const std::string kDateContentLightSql =
    std::string("SELECT ") + kRetrievedLightColumns + kDateContentWhere;
// The ESCAPE character has to match the backslash that SearchContent puts in front of wildcards.
// The condition on c.Title also drops rows without a Content row, since NULL matches no pattern.
const std::string kSearchContentSql =
    std::string("SELECT ") + kRetrievedLightColumns +
    "WHERE c.Title LIKE ? ESCAPE '\\' ORDER BY r.Content_Date DESC, r.id DESC";
const std::string kRetrievedByIdSql =
    std::string("SELECT ") + kRetrievedRowColumns + "WHERE r.id = ?";

}  // namespace

// Returns complete rows, Output included, so a busy day may take much memory. The overload with a
// visitor leaves Output out.
std::vector<RetrievedRow> TDM::DateContent(DayNumber day) {
    std::vector<RetrievedRow> rows;
    auto q = impl_->db.Use(kDateContentSql.c_str());
    q->Bind(1, day);
    const RetrievedRowReader reader(*q);
    while (q->Step()) reader.ReadInto(*q, rows.emplace_back());
    return rows;
}

// Reads the light columns: Output is empty in the rows handed on, and a caller that needs it can
// fetch it by id with RetrievedOutput.
void TDM::DateContent(DayNumber day, const RowVisitor& each) {
    auto q = impl_->db.Use(kDateContentLightSql.c_str());
    q->Bind(1, day);
    const RetrievedRowReader reader(*q);
    RetrievedRow r;
    while (q->Step()) {
        reader.ReadInto(*q, r);
        each(r);
    }
}

std::vector<RetrievedRow> TDM::SearchContent(const std::string& text) {
    std::vector<RetrievedRow> rows;
    SearchContent(text, [&rows](const RetrievedRow& r) { rows.push_back(r); });
    return rows;
}

void TDM::SearchContent(const std::string& text, const RowVisitor& each) {
    // The text is matched literally: its own % and _ are no wildcards.
    std::string pattern = "%";
    for (char c : text) {
        // For example 50%_a becomes the pattern %50\%\_a%, which finds titles containing exactly
        // those characters. The backslash is escaped too, or one in the text would change the
        // meaning of the character after it. An empty text gives %%, which matches any title.
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    auto q = impl_->db.Use(kSearchContentSql.c_str());
    q->BindText(1, pattern);
    const RetrievedRowReader reader(*q);
    RetrievedRow r;
    while (q->Step()) {
        reader.ReadInto(*q, r);
        each(r);
    }
}

std::optional<RetrievedRow> TDM::RetrievedById(int32_t id) {
    // Taken before the statement, so it is released after the statement has been reset. The mutex
    // is not recursive: a caller that already holds RetrievedLock must not come here.
    std::lock_guard<std::mutex> lock(RetrievedLock);
    auto q = impl_->db.Use(kRetrievedByIdSql.c_str());
    q->Bind(1, id);
    if (!q->Step()) return std::nullopt;
    RetrievedRow out;
    RetrievedRowReader(*q).ReadInto(*q, out);
    return out;
}

std::optional<std::string> TDM::RetrievedOutput(int32_t id) {
    std::lock_guard<std::mutex> lock(RetrievedLock);
    auto q = impl_->db.Use("SELECT Output FROM Retrieved WHERE id = ?");
    q->Bind(1, id);
    if (!q->Step()) return std::nullopt;
    // An existing row with a NULL Output gives an empty string, whereas a missing row gives
    // nullopt.
    return q->Text(0);
}

bool TDM::LocksFree() {
    // Tries each lock without waiting and drops both on return. The answer is a snapshot: another
    // thread may take either lock right afterwards.
    std::unique_lock content(ContentLock, std::try_to_lock);
    std::unique_lock retrieved(RetrievedLock, std::try_to_lock);
    return content.owns_lock() && retrieved.owns_lock();
}

// ---- Settings ----

std::string TDM::GetSettingString(const std::string& key, const std::string& defaultValue) {
    auto q = impl_->db.Use("SELECT Value FROM General WHERE Type = ?");
    q->BindText(1, SettingKey(key));
    // The default is for a missing row only; a value stored as empty comes back empty.
    return q->Step() ? q->Text(0) : defaultValue;
}

int32_t TDM::GetSettingInt(const std::string& key, int32_t defaultValue) {
    auto q = impl_->db.Use("SELECT Value FROM General WHERE Type = ?");
    q->BindText(1, SettingKey(key));
    // The default serves twice here: for a missing row, and as the fallback handed to ParseInt for
    // the stored text.
    return q->Step() ? ParseInt(q->Text(0), defaultValue) : defaultValue;
}

void TDM::SetSettingString(const std::string& key, const std::string& value) {
    auto q = impl_->db.Use(
        "INSERT INTO General (Type, Value) VALUES (?1, ?2) "
        "ON CONFLICT (Type) DO UPDATE SET Value = excluded.Value");
    // Values are cut to kSettingValueSize without notice, so what is read back may be shorter than
    // what was set. The update on conflict needs Type to be unique in General.
    q->BindText(1, SettingKey(key)).BindText(2, TruncateUtf8(value, kSettingValueSize));
    q->Run();
}

void TDM::SetSettingInt(const std::string& key, int32_t value) {
    SetSettingString(key, std::to_string(value));
}

// ---- Groups ----

int32_t TDM::AddGroup(const std::string& name) {
    // Group is an SQL keyword, hence the quotes around the column name. A new group starts with
    // parent 0; SetGroupParent moves it afterwards.
    auto q = impl_->db.Use("INSERT INTO Groups (\"Group\", Parent) VALUES (?, 0)");
    q->BindText(1, TruncateUtf8(name, kGroupNameSize));
    q->Run();
    // Must directly follow the insert, because any later insert on this connection changes the
    // value.
    return static_cast<int32_t>(impl_->db.LastInsertId());
}

void TDM::RenameGroup(const std::string& name, int32_t id) {
    // An id that does not exist changes no row and raises no error.
    auto q = impl_->db.Use("UPDATE Groups SET \"Group\" = ? WHERE id = ?");
    q->BindText(1, TruncateUtf8(name, kGroupNameSize)).Bind(2, id);
    q->Run();
}

void TDM::SetGroupParent(int32_t id, int32_t parent) {
    auto q = impl_->db.Use("UPDATE Groups SET Parent = ? WHERE id = ?");
    q->Bind(1, parent).Bind(2, id);
    q->Run();
}

void TDM::DeleteGroup(int32_t id) {
    // Names the group's own row only; groups that have it as their parent are not dealt with here.
    auto q = impl_->db.Use("DELETE FROM Groups WHERE id = ?");
    q->Bind(1, id);
    q->Run();
}

std::string TDM::GroupName(int32_t id) {
    auto q = impl_->db.Use("SELECT \"Group\" FROM Groups WHERE id = ?");
    q->Bind(1, id);
    return q->Step() ? q->Text(0) : std::string();
}

int32_t TDM::GroupIdByName(const std::string& name) {
    auto q = impl_->db.Use("SELECT id FROM Groups WHERE \"Group\" = ? ORDER BY id LIMIT 1");
    // Cut in the same way as in AddGroup, so an overlong name still finds the group it was stored
    // as. Among groups of the same name the lowest id wins, and 0 means there is none.
    q->BindText(1, TruncateUtf8(name, kGroupNameSize));
    return q->Step() ? static_cast<int32_t>(q->Int(0)) : 0;
}

std::vector<GroupRow> TDM::AllGroups() {
    std::vector<GroupRow> rows;
    // Ordered by id, not by depth: group 2 moved under group 5 comes before its parent, so a
    // caller building a tree cannot count on seeing parents first.
    auto q = impl_->db.Use("SELECT id, \"Group\", Parent FROM Groups ORDER BY id");
    while (q->Step()) {
        rows.push_back(
            {static_cast<int32_t>(q->Int(0)), q->Text(1), static_cast<int32_t>(q->Int(2))});
    }
    return rows;
}

// ---- Tips ----

std::string TDM::TipText(int32_t number) {
    auto q = impl_->db.Use("SELECT Tip FROM Tips WHERE id = ?");
    q->Bind(1, number);
    // A number without a tip gives an empty string, not an error.
    return q->Step() ? q->Text(0) : std::string();
}

int32_t TDM::TipCount() {
    auto q = impl_->db.Use("SELECT count(*) FROM Tips");
    return q->Step() ? static_cast<int32_t>(q->Int(0)) : 0;
}

}  // namespace pw
