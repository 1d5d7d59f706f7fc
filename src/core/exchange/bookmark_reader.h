// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exchange/tag_parser.h"
#include "core/storage/content_info.h"

namespace pw {

class Questions;
class TDM;

// "&gt;" -> ">", then "&lt;" -> "<", then "&amp;" -> "&": the reverse of
// EscapeBookmarkText.
std::string DecodeBookmarkText(std::string_view text);

// What one import did with the records of a file.
struct BookmarkImportCounts {
    int32_t added = 0;          // new bookmarks
    int32_t updated = 0;        // distributed bookmarks that were already here
    int32_t skipped = 0;        // records without id whose title is already here
    int32_t dropped = 0;        // records without title or without script
    int32_t newerVersions = 0;  // start tags of a newer file format
    int32_t unfinished = 0;     // records the file ended (or a new record began) inside
    int32_t damaged = 0;        // records cut short by a misplaced end tag
    int32_t outside = 0;        // records outside an accepted start tag
    bool fileTag = false;       // an accepted start tag was seen
};

// Reads a bookmark file (".pwb") and saves each complete record with
// SaveContent. Use: construct, LoadFromFile or LoadFromString, Parse, read
// the counts. One object reads one file.
//
// A start tag of a newer format shows "This Bookmark requires a newer version
// of Pagewren" through `questions` (logged when there is none) and the rest of
// that file is ignored. Unknown elements and misplaced end tags count in
// XML_Parse_Errors; a misplaced end tag also ends the file's reading up to the
// next accepted start tag. A database failure stops the import; the records
// saved before it stay.
class TImportPWBookmarks : public TSXMLParser {
  public:
    explicit TImportPWBookmarks(TDM& dm, Questions* questions = nullptr);

    int32_t XML_Parse_Errors() const { return parseErrors_; }
    const BookmarkImportCounts& Counts() const { return counts_; }
    // The ids of the bookmarks the file added or updated, in file order.
    const std::vector<int32_t>& ArrivedIds() const { return arrivedIds_; }
    // The database failure that stopped the import; empty when there was none.
    const std::string& SaveError() const { return saveError_; }
    // Call after Parse: a record still open when the text ends was cut off.
    void EndOfText();

  protected:
    void StartTag(const std::string& name) override;
    void EndTag(const std::string& name) override;
    void DataTag(const std::string& text) override;
    void VersionTag(const std::string& text) override;

  private:
    void StartRecord();
    void SaveRecord();
    int32_t ResolveGroup(const std::string& name);
    void MisplacedEndTag();

    TDM& dm_;
    Questions* questions_;
    bool inFile_ = false;
    bool inRecord_ = false;
    bool stopped_ = false;
    // The last event so far was a misplaced end tag.
    bool damagedAtEnd_ = false;
    std::string element_;
    Content_Info record_;
    // The record's group is looked up (and made) only when the record is
    // saved, so an incomplete record leaves no empty group behind.
    std::optional<std::string> groupName_;
    int32_t parseErrors_ = 0;
    BookmarkImportCounts counts_;
    std::vector<int32_t> arrivedIds_;
    std::string saveError_;
};

}  // namespace pw
