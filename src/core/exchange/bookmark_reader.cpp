// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/bookmark_reader.h"

#include <exception>

#include "core/app/error_log.h"
#include "core/app/questions.h"
#include "core/base/clock.h"
#include "core/base/text.h"
#include "core/exchange/texts.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

constexpr std::string_view kFileTag = "PWB";
constexpr std::string_view kVersionPrefix = "PWB VERSION=";
constexpr std::string_view kAcceptedVersions[] = {"PWB VERSION=1", "PWB VERSION=1.01"};
constexpr std::string_view kRecordTag = "CONTENT";
constexpr int32_t kDefaultGroup = 1;
constexpr int32_t kNoId = -1;

bool IsAcceptedVersion(std::string_view name) {
    for (std::string_view accepted : kAcceptedVersions) {
        if (name == accepted) return true;
    }
    return false;
}

}  // namespace

std::string DecodeBookmarkText(std::string_view text) {
    std::string out = ReplaceAll(text, "&gt;", ">");
    out = ReplaceAll(out, "&lt;", "<");
    return ReplaceAll(out, "&amp;", "&");
}

TImportPWBookmarks::TImportPWBookmarks(TDM& dm, Questions* questions)
    : dm_(dm), questions_(questions) {}

void TImportPWBookmarks::StartRecord() {
    record_ = Content_Info{};
    record_.Group = kDefaultGroup;
    // Due at once, once the user subscribes.
    DayNumber yesterday = TheClock().Today() - 1;
    record_.LastDownloaded = yesterday;
    record_.NextDownloadDate = yesterday;
    record_.id = kNoId;
    groupName_.reset();
    element_.clear();
}

void TImportPWBookmarks::StartTag(const std::string& rawName) {
    damagedAtEnd_ = false;
    if (stopped_) return;
    std::string name = Trim(rawName);
    if (IsAcceptedVersion(name)) {
        inFile_ = true;
        counts_.fileTag = true;
        return;
    }
    if (!inFile_) {
        if (name == kRecordTag) ++counts_.outside;
        if (name.find(kVersionPrefix) != std::string::npos) {
            ++counts_.newerVersions;
            if (questions_) {
                questions_->Ask(exchange_text::kNewerVersionText,
                                exchange_text::kNewerVersionCaption, BoxStyle{Buttons::Ok});
            } else {
                LogLineTo(exchange_text::kNewerVersionText, kLogError, PW_HERE);
            }
        }
        return;
    }
    if (name == kRecordTag) {
        if (inRecord_) ++counts_.unfinished;
        inRecord_ = true;
        StartRecord();
    } else if (inRecord_) {
        element_ = name;
    }
}

void TImportPWBookmarks::DataTag(const std::string& raw) {
    damagedAtEnd_ = false;
    if (stopped_ || !inFile_ || !inRecord_) return;
    std::string text = DecodeBookmarkText(raw);
    const std::string& e = element_;
    if (e == "TITLE") {
        record_.Title = text;
    } else if (e == "AUTHOR") {
        record_.Author = text;
    } else if (e == "ARCHIVEDAYS") {
        record_.ArchiveDays = ParseInt(text, 0);
    } else if (e == "OFFSETDAYS") {
        record_.OffsetDays = ParseInt(text, 0);
    } else if (e == "FEATUREDAYS") {
        record_.FeaturesDays = ParseInt(text, kFeaturesAnyDay);
    } else if (e == "HANDLINGTYPE") {
        record_.HandlingType = ParseInt(text, 0);
    } else if (e == "FILETYPE") {
        record_.FileType = ParseInt(text, 0);
    } else if (e == "ROUTINES") {
        record_.Routines = ParseInt(text, 0);
    } else if (e == "ID") {
        // Only distributed bookmarks carry their id; a local one from another
        // installation must not overwrite ours of the same number.
        int32_t id = ParseInt(text, kNoId);
        record_.id = id >= kFirstDistributedId ? id : kNoId;
    } else if (e == "GROUP") {
        groupName_ = text;
    } else if (e == "VARIABLES") {
        ParseVariables(text, record_.Variables);
    } else if (e == "SCRIPT") {
        record_.Scripts = text;
    } else {
        ++parseErrors_;
    }
}

void TImportPWBookmarks::EndTag(const std::string& rawName) {
    damagedAtEnd_ = false;
    if (stopped_) return;
    std::string name = Trim(rawName);
    if (name == kFileTag) {
        // A record still open at the end of the file is incomplete.
        if (inRecord_) ++counts_.unfinished;
        inFile_ = false;
        inRecord_ = false;
        return;
    }
    if (!inFile_) return;
    if (name == kRecordTag) {
        // Only the end of an open record saves it; a stray end tag would
        // otherwise save the previous record again.
        bool wasOpen = inRecord_;
        inRecord_ = false;
        if (wasOpen) SaveRecord();
        return;
    }
    if (inRecord_ && name != element_) {
        MisplacedEndTag();
        damagedAtEnd_ = true;
    }
}

void TImportPWBookmarks::VersionTag(const std::string&) {
    damagedAtEnd_ = false;
}

void TImportPWBookmarks::EndOfText() {
    if (inRecord_ && !stopped_) ++counts_.unfinished;
    if (damagedAtEnd_) {
        // The last piece of a cut file is a broken end tag: the file ended
        // inside that record rather than the record being malformed.
        --counts_.damaged;
        --parseErrors_;
        ++counts_.unfinished;
        damagedAtEnd_ = false;
    }
    inRecord_ = false;
    inFile_ = false;
}

void TImportPWBookmarks::MisplacedEndTag() {
    // The rest of the file is ignored up to the next accepted start tag.
    ++counts_.damaged;
    inFile_ = false;
    inRecord_ = false;
    ++parseErrors_;
}

int32_t TImportPWBookmarks::ResolveGroup(const std::string& name) {
    if (!dm_.Settings().ImportGroupNames) return kDefaultGroup;
    int32_t id = dm_.GroupIdByName(name);
    if (id <= 0) id = dm_.AddGroup(name);
    return id;
}

void TImportPWBookmarks::SaveRecord() {
    if (record_.Title.empty() || record_.Scripts.empty()) {
        ++counts_.dropped;
        return;
    }
    try {
        if (groupName_) record_.Group = ResolveGroup(*groupName_);
        bool present = false;
        if (record_.id >= kFirstDistributedId) {
            // A new release of a distributed bookmark replaces its definition;
            // whether the user subscribed to it and how far its downloads got
            // stay, since the file carries neither.
            if (const std::optional<Content_Info> current = dm_.LoadContent(record_.id)) {
                present = true;
                record_.Subscribed = current->Subscribed;
                record_.LastCounter = current->LastCounter;
                record_.LastDownloaded = current->LastDownloaded;
                record_.LastDownloadTime = current->LastDownloadTime;
                record_.NextDownloadDate = current->NextDownloadDate;
                record_.NextDownloadTime = current->NextDownloadTime;
            }
        }
        bool withoutId = record_.id == kNoId;
        dm_.SaveContent(record_);
        if (withoutId && record_.id == kNoId) {
            ++counts_.skipped;
        } else if (present) {
            ++counts_.updated;
            arrivedIds_.push_back(record_.id);
        } else {
            ++counts_.added;
            arrivedIds_.push_back(record_.id);
        }
    } catch (const std::exception& e) {
        saveError_ = e.what();
        stopped_ = true;
        inFile_ = false;
        inRecord_ = false;
        LogLineTo("Importing the bookmark \"" + record_.Title + "\" failed: " + saveError_,
                  kLogError, PW_HERE);
    }
}

}  // namespace pw
