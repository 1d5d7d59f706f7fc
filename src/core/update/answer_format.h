// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// One system message as the server numbers it.
struct SystemMessage {
    int64_t number = 0;
    std::string text;
};

// What a server tells one installation in its answer to the update request.
// Empty texts are left out of the answer.
struct ServerAnswer {
    std::string version;
    std::string versionLocation;
    std::string lockDown;
    std::string message;
    std::string server;
    std::vector<SystemMessage> systemMessages;
};

// The answer text TLWXMLParser reads: the declaration, one element per
// value, the system messages as a counted group of rows, the closing
// COMPLETED element.
std::string FormatServerAnswer(const ServerAnswer& answer);

// A text made safe for an element of the answer: "<", ">", double quotes and
// apostrophes become the entities the parser decodes. ("&" stays, since the
// parser does not decode "&amp;".)
std::string EncodeAnswerText(std::string_view text);

}  // namespace pw
