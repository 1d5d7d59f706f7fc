// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/app/error_log.h"
#include "core/exchange/tag_parser.h"

namespace pw {

// Reads the server's answer to the update request: flat value elements and
// groups of rows (system messages, tips, bookmarks). Counts structural
// problems in XML_Parse_Errors; the caller treats any as a failed update while
// keeping the values read so far.
class TLWXMLParser : public TSXMLParser {
  public:
    // Writes one error-log line: message, level (kLogError or
    // kLogExtendedDebug), location ("LWXMLParser (64)").
    using LogFn =
        std::function<void(const std::string& message, int level, const std::string& location)>;
    // Shows a progress text (and lets the window paint it).
    using StatusFn = std::function<void(const std::string& text)>;
    // Receives a USERAGENT value, which replaces the UserAgent setting at once.
    using UserAgentFn = std::function<void(const std::string& userAgent)>;

    TLWXMLParser() = default;

    // All optional; without them lines, texts and the user agent go nowhere.
    LogFn Log;
    StatusFn StatusLabel;
    UserAgentFn OnUserAgent;

    const std::string& NewVersion() const { return newVersion_; }
    const std::string& VersionLocation() const { return versionLocation_; }
    const std::string& Message() const { return message_; }
    const std::string& Server() const { return server_; }
    const std::string& Command() const { return command_; }
    const std::string& System_Messages() const { return systemMessages_; }
    const std::string& LockDownVersion() const { return lockDownVersion_; }
    // The last USERAGENT value; empty when the answer had none.
    const std::string& UserAgent() const { return userAgent_; }
    int32_t System_Messages_Counter() const { return systemMessagesCounter_; }
    int32_t XML_Parse_Errors() const { return parseErrors_; }

    // &gt; &lt; &quot; &sq; in that order; &amp; stays as it is.
    static std::string DecodeText(std::string_view text);

  protected:
    void StartTag(const std::string& name) override;
    void EndTag(const std::string& name) override;
    void DataTag(const std::string& text) override;
    void VersionTag(const std::string& text) override;

  private:
    void WriteLog(const std::string& message, int level, int line) const;
    void ShowStatus(const std::string& text) const;
    void GroupHeader(const std::string& name);
    void Row(const std::string& name);

    std::string newVersion_;
    std::string versionLocation_;
    std::string message_;
    std::string server_;
    std::string command_;
    std::string systemMessages_;
    std::string lockDownVersion_;
    std::string userAgent_;
    int32_t systemMessagesCounter_ = 0;
    int32_t parseErrors_ = 0;

    std::string lastText_;
    std::string openElement_;
    std::string currentGroup_;
    int32_t announcedRows_ = 0;
    int32_t seenRows_ = 0;
};

}  // namespace pw
