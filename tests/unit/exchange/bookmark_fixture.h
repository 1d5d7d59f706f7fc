// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/message_box.h"
#include "core/base/clock.h"
#include "core/exchange/bookmark_reader.h"
#include "core/storage/global_settings.h"
#include "core/storage/tdm.h"
#include "support/temp_home.h"

namespace pw::test {

// A data module on a fresh temporary home with the clock fixed at
// 1 January 2003, 01:00, and a recorder of the questions asked.
class BookmarkTest : public ::testing::Test {
  protected:
    static constexpr DayNumber kToday = 37622;

    BookmarkTest() { SetClock(clock_); }
    ~BookmarkTest() override {
        dm_.reset();
        SetClock(nullptr);
    }

    TDM& Dm() {
        if (!dm_) dm_ = std::make_unique<TDM>(home_.Path() + "Data/", settings_);
        return *dm_;
    }

    // Imports a text; the parse errors land in lastParseErrors_.
    BookmarkImportCounts Import(const std::string& text, TDM* dm = nullptr) {
        TImportPWBookmarks importer(dm ? *dm : Dm(), &answers_);
        EXPECT_TRUE(importer.LoadFromString(text));
        importer.Parse();
        lastParseErrors_ = importer.XML_Parse_Errors();
        return importer.Counts();
    }

    // The bookmarks' titles in id order.
    std::vector<std::string> Titles(TDM* dm = nullptr) {
        std::vector<std::string> titles;
        for (const auto& info : (dm ? *dm : Dm()).AllContent()) titles.push_back(info.Title);
        return titles;
    }

    // The bookmark with this title; fails the test when there is none.
    Content_Info ByTitle(const std::string& title, TDM* dm = nullptr) {
        for (const auto& info : (dm ? *dm : Dm()).AllContent()) {
            if (info.Title == title) return info;
        }
        ADD_FAILURE() << "no bookmark titled " << title;
        return {};
    }

    // A file with one record per (title, script) pair, nothing else in them.
    static std::string File(const std::vector<std::pair<std::string, std::string>>& records) {
        std::string text = "<PWB VERSION=1>";
        for (const auto& [title, script] : records) {
            text +=
                "<CONTENT><TITLE>" + title + "</TITLE><SCRIPT>" + script + "</SCRIPT></CONTENT>";
        }
        return text + "</PWB>";
    }

    TempHome home_;
    GlobalSettings settings_;
    DefaultAnswers answers_;
    int32_t lastParseErrors_ = 0;
    std::shared_ptr<FixedClock> clock_ = std::make_shared<FixedClock>(DateTime{kToday, 3600});
    std::unique_ptr<TDM> dm_;
};

}  // namespace pw::test
