// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/answer_format.h"

namespace pw {

// Builds the XML-like text of a server's answer. FormatServerAnswer writes the declaration, then
// the values that are not empty, then the system messages, and passes each text through
// EncodeAnswerText by way of Element. The closing COMPLETED element comes last.
std::string EncodeAnswerText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&sq;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// Only the text is encoded; the name is written as it stands, so it must be a plain tag name.
void Element(std::string& out, const char* name, std::string_view text) {
    out += "<";
    out += name;
    out += ">";
    out += EncodeAnswerText(text);
    out += "</";
    out += name;
    out += ">";
}

}  // namespace

std::string FormatServerAnswer(const ServerAnswer& answer) {
    std::string out = "<?xml version=\"1.0\"?>";
    const std::pair<const char*, const std::string*> values[] = {
        {"VERSION", &answer.version},   {"VERSIONLOCATION", &answer.versionLocation},
        {"LOCKDOWN", &answer.lockDown}, {"MESSAGE", &answer.message},
        {"SERVER", &answer.server},
    };
    for (const auto& [name, text] : values) {
        if (!text->empty()) Element(out, name, *text);
    }
    if (!answer.systemMessages.empty()) {
        // The header element closes before its rows, which follow as siblings. Two messages give
        // SYS_MESSAGES with the text 2, then two M elements such as "5,Hello".
        Element(out, "SYS_MESSAGES", std::to_string(answer.systemMessages.size()));
        for (const SystemMessage& m : answer.systemMessages) {
            Element(out, "M", std::to_string(m.number) + "," + m.text);
        }
    }
    Element(out, "COMPLETED", "1");
    return out;
}

}  // namespace pw
