// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/clock.h"
#include "core/storage/global_settings.h"
#include "core/storage/tdm.h"
#include "support/bookmarks.h"
#include "support/temp_home.h"

namespace pw::test {

// A data module on a fresh temporary home, with the clock fixed at
// 1 January 2003, 01:00.
class StorageTest : public ::testing::Test {
  protected:
    static constexpr DayNumber kToday = 37622;  // 1 January 2003

    StorageTest() { SetClock(clock_); }
    ~StorageTest() override {
        dm_.reset();
        SetClock(nullptr);
    }

    std::string DataPath() const { return home_.Path() + "Data/"; }
    std::string DbPath() const { return DataPath() + TDM::kDatabaseFileName; }

    TDM& Dm() {
        if (!dm_) dm_ = std::make_unique<TDM>(DataPath(), settings_);
        return *dm_;
    }
    void Close() { dm_.reset(); }
    TDM& Reopen() {
        Close();
        return Dm();
    }

    static Content_Info Bookmark(const std::string& title, int32_t id = 0) {
        Content_Info info = SubscribedBookmark(title, "download() { Download_Comic(); }");
        info.id = id;
        info.Author = "Author of " + title;
        return info;
    }

    // A feed bookmark, saved; `shape` sets what a test needs beyond that.
    template <typename Shape>
    int32_t SaveFeed(const std::string& title, Shape shape) {
        Content_Info info = Bookmark(title);
        info.FileType = kFileTypeFeed;
        shape(info);
        Dm().SaveContent(info);
        return info.id;
    }
    // A feed item of the bookmark for today, as a run writes it.
    int32_t FeedItem(int32_t contentId) {
        int32_t viewed = 0;
        bool replaced = false;
        return Dm().WriteRetrieved("Content/f/" + std::to_string(contentId) + ".xml", contentId,
                                   clock_->Now().day, kRetrievedReplace, "feed", "", viewed,
                                   replaced);
    }

    TempHome home_;
    GlobalSettings settings_;
    std::shared_ptr<FixedClock> clock_ = std::make_shared<FixedClock>(DateTime{kToday, 3600});
    std::unique_ptr<TDM> dm_;
};

}  // namespace pw::test
