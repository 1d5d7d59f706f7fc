// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/answer_parser.h"

#include <string>

#include "core/base/text.h"

namespace pw {

namespace {

// Turns the tag events of a server answer into stored values, a message text and progress reports.
// StartTag remembers the open element, DataTag keeps its decoded text, and EndTag decides by name
// where that text goes. Known names fill a field, a group name starts a new count in GroupHeader,
// and other names are taken as rows of the current group by Row. Because rows carry no group name
// of their own, the order of the elements matters.
constexpr std::string_view kLogModule = "LWXMLParser";
// An element that may stay open around others without counting as an error.
constexpr std::string_view kDebugElement = "DEBUG";

constexpr std::string_view kGroupTips = "TIPS";
constexpr std::string_view kGroupSysMessages = "SYS_MESSAGES";
constexpr std::string_view kGroupBookmarks = "BOOKMARKS";
constexpr std::string_view kInvalidVersion = "INVALID VERSION";

// Line numbers of the log locations, kept stable so the log reads the same as
// before.
constexpr int kLineStartMissingGroup = 50;
constexpr int kLineEndStartMissing = 64;
constexpr int kLineLineCount = 91;
constexpr int kLineInvalidVersion = 96;
constexpr int kLineUnknownGroup = 152;

bool IsGroupHeader(std::string_view name) {
    return name == kGroupTips || name == kGroupSysMessages || name == kGroupBookmarks;
}

std::string Progress(std::string_view label, int32_t seen, int32_t announced) {
    return std::string(label) + " (" + std::to_string(seen) + " of " + std::to_string(announced) +
           ")";
}

}  // namespace

// Each entity is replaced in its own pass over the whole text, so "&lt;b&gt;" becomes "<b>".
std::string TLWXMLParser::DecodeText(std::string_view text) {
    std::string out = ReplaceAll(text, "&gt;", ">");
    out = ReplaceAll(out, "&lt;", "<");
    out = ReplaceAll(out, "&quot;", "\"");
    return ReplaceAll(out, "&sq;", "'");
}

void TLWXMLParser::WriteLog(const std::string& message, int level, int line) const {
    if (Log) Log(message, level, std::string(kLogModule) + " (" + std::to_string(line) + ")");
}

void TLWXMLParser::ShowStatus(const std::string& text) const {
    if (StatusLabel) StatusLabel(text);
}

// Only one element is remembered at a time. If another is still open, it counts as an error unless
// it is DEBUG, and the new one takes its place.
void TLWXMLParser::StartTag(const std::string& name) {
    if (!openElement_.empty() && openElement_ != kDebugElement) {
        WriteLog("(XMLParser - Start) Missing Group: '" + openElement_ + "'", kLogExtendedDebug,
                 kLineStartMissingGroup);
        ++parseErrors_;
    }
    openElement_ = Trim(name);
    // An element without text yields empty text, not the previous element's.
    lastText_.clear();
}

void TLWXMLParser::DataTag(const std::string& text) {
    lastText_ = DecodeText(text);
}

void TLWXMLParser::VersionTag(const std::string&) {}

void TLWXMLParser::EndTag(const std::string& rawName) {
    const std::string name = Trim(rawName);
    // A closing tag that does not fit the open element stores nothing and leaves openElement_ as
    // it was.
    if (openElement_.empty() || openElement_ != name) {
        if (openElement_ != kDebugElement) {
            WriteLog("(XMLParser - End) Group Start Missing: '" + name + "'" + openElement_ + "'",
                     kLogExtendedDebug, kLineEndStartMissing);
            ++parseErrors_;
        }
        return;
    }

    if (name == "VERSION") {
        newVersion_ = lastText_;
    } else if (name == "VERSIONLOCATION") {
        versionLocation_ = lastText_;
    } else if (name == "USERAGENT") {
        userAgent_ = lastText_;
        // The handler runs at once, before the rest of the answer is read, so it takes effect even
        // if a later element is faulty.
        if (OnUserAgent) OnUserAgent(userAgent_);
    } else if (name == "MESSAGE") {
        message_ = lastText_;
    } else if (name == "SERVER") {
        server_ = lastText_;
    } else if (name == "COMMAND") {
        command_ = lastText_;
    } else if (name == "LOCKDOWN") {
        lockDownVersion_ = lastText_;
    } else if (name == "COMPLETED") {
        // Marks the end of the answer; nothing to keep.
    } else if (IsGroupHeader(name)) {
        GroupHeader(name);
    } else {
        Row(name);
    }
    openElement_.clear();
}

// Called when the header element closes, with the announced number of rows as its text. A wrong
// count is logged but does not raise parseErrors_.
void TLWXMLParser::GroupHeader(const std::string& name) {
    // The previous group's count is checked only now, so the last group's
    // count is never checked.
    if (seenRows_ != announcedRows_) {
        WriteLog("(XMLParser - End) Line Count for " + currentGroup_ + " = " +
                     std::to_string(announcedRows_) + "/" + std::to_string(seenRows_),
                 kLogExtendedDebug, kLineLineCount);
    }
    currentGroup_ = name;
    if (lastText_ == kInvalidVersion) {
        WriteLog("(XMLParser - End) Invalid Data Version " + currentGroup_, kLogError,
                 kLineInvalidVersion);
    }
    // Both counters start afresh here: after a header text of "3", the first row is reported as "1
    // of 3".
    announcedRows_ = ParseInt(lastText_, 0);
    seenRows_ = 0;
}

// The row's own name is used only in the log line for an unknown group; what happens to the text
// depends on currentGroup_.
void TLWXMLParser::Row(const std::string& name) {
    ++seenRows_;
    if (currentGroup_ == kGroupTips) {
        ShowStatus(Progress("Tip", seenRows_, announcedRows_));
    } else if (currentGroup_ == kGroupBookmarks) {
        ShowStatus(Progress("Bookmark", seenRows_, announcedRows_));
    } else if (currentGroup_ == kGroupSysMessages) {
        ShowStatus(Progress("System Messages", seenRows_, announcedRows_));
        // A row is "number,message"; without a comma the whole text is the
        // message.
        size_t comma = lastText_.find(',');
        // Only the first comma splits, so "12,Hello, all" gives "Hello, all". The number is
        // dropped.
        std::string text = comma == std::string::npos ? lastText_ : lastText_.substr(comma + 1);
        // Messages are joined into one text with a blank line between them, and none before the
        // first.
        if (!systemMessages_.empty()) systemMessages_ += "\n\n";
        systemMessages_ += text;
        ++systemMessagesCounter_;
    } else {
        // A row outside the three groups, or before any header, is logged without counting as a
        // parse error.
        WriteLog("(XMLParser - End) Unknown Data Group: " + name, kLogExtendedDebug,
                 kLineUnknownGroup);
    }
}

}  // namespace pw
