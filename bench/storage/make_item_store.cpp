// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a home for the item read benchmarks: settings that start the window
// without its first-start dialogs or a download, 2,000 bookmarks and N
// retrieved items downloaded on one day, written straight into the database
// in one transaction (through the data module they would take minutes).
//
//   make_item_store HOME ITEMS DAY [DAYS_SPREAD]
//
// DAY is the download day as a day number; the content dates spread over
// DAYS_SPREAD days ending there (default 100). Each item has an Output of
// about 700 bytes, as a feed item's page has.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/paths.h"
#include "core/storage/content_info.h"
#include "core/storage/settings_store.h"
#include "core/storage/tdm.h"

namespace {

constexpr int kBookmarks = 2000;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "make_item_store: %s\n", what.c_str());
    std::exit(1);
}

void Check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        Fail(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) Fail("usage: make_item_store HOME ITEMS DAY [DAYS_SPREAD]");
    const std::string home = pw::WithTrailingSlash(argv[1]);
    const long items = std::strtol(argv[2], nullptr, 10);
    const auto day = static_cast<pw::DayNumber>(std::strtol(argv[3], nullptr, 10));
    const long spread = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 100;
    if (items < 0 || day <= 0 || spread <= 0) Fail("ITEMS, DAY and DAYS_SPREAD are numbers");

    const std::string data = home + "Data/";
    {
        pw::GlobalSettings settings;
        pw::TDM dm(data, settings);
        pw::WindowPlacement placement;
        pw::LoadSettings(dm, placement);
        settings.RanWizard = true;
        settings.ShowTip = false;
        settings.AutoStartDownload = false;
        settings.AutoStartUpdate = false;
        settings.NotifyNewItems = false;
        pw::SaveSettings(dm, placement);
        pw::TDM::Batch batch(dm);
        for (int i = 0; i < kBookmarks; ++i) {
            pw::Content_Info info;
            info.Title = "Bookmark " + std::to_string(i);
            info.Author = "Bench";
            info.Scripts = "download() { }";
            info.FileType = pw::kFileTypeDaily;
            dm.SaveContent(info);
        }
        batch.Commit();
    }

    sqlite3* db = nullptr;
    if (sqlite3_open((data + pw::TDM::kDatabaseFileName).c_str(), &db) != SQLITE_OK)
        Fail("cannot open the database");
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt* ids = nullptr;
    Check(db, sqlite3_prepare_v2(db, "SELECT id FROM Content ORDER BY id", -1, &ids, nullptr),
          "bookmarks");
    std::vector<int> bookmarks;
    while (sqlite3_step(ids) == SQLITE_ROW) bookmarks.push_back(sqlite3_column_int(ids, 0));
    sqlite3_finalize(ids);
    if (bookmarks.empty()) Fail("no bookmarks");

    sqlite3_stmt* insert = nullptr;
    Check(db,
          sqlite3_prepare_v2(db,
                             "INSERT INTO Retrieved (Content_Id, Content_Date, Viewed, "
                             "Download_Date, File, Flags, Output) VALUES (?, ?, ?, ?, ?, 0, ?)",
                             -1, &insert, nullptr),
          "insert");
    std::string output;
    for (long i = 0; i < items; ++i) {
        const int bookmark = bookmarks[static_cast<size_t>(i) % bookmarks.size()];
        const auto contentDate = static_cast<int>(day - (i % spread));
        const std::string file = home + "Content/Bookmark " + std::to_string(bookmark) + "/" +
                                 std::to_string(contentDate) + "_" + std::to_string(i) + ".htm";
        output = "<html><head>%FILTER%</head><body><h1>Item " + std::to_string(i) + "</h1>";
        while (output.size() < 700) output += "<p>Some words of the item's text.</p>";
        output += "</body></html>";
        sqlite3_bind_int(insert, 1, bookmark);
        sqlite3_bind_int(insert, 2, contentDate);
        sqlite3_bind_int(insert, 3, i % 3 == 0 ? 1 : 0);
        sqlite3_bind_int(insert, 4, static_cast<int>(day));
        sqlite3_bind_text(insert, 5, file.c_str(), static_cast<int>(file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 6, output.data(), static_cast<int>(output.size()),
                          SQLITE_TRANSIENT);
        Check(db, sqlite3_step(insert), "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    Check(db, sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
          "checkpoint");
    sqlite3_close(db);
    {
        // A writable open, as the program's own writes would have made it:
        // the indexes it adds on open cover the rows inserted above.
        pw::GlobalSettings settings;
        pw::TDM dm(data, settings);
    }
    return 0;
}
