// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/tag_parser.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "core/base/text.h"

namespace pw {

namespace {

// The accepted spellings of the declaration; one with any further attribute
// (an encoding, say) is not a version tag.
constexpr std::string_view kVersionForms[] = {
    "?xml version=\"1.0\"?",
    "?xml version = \"1.0\"?",
    "?xml version =\"1.0\"?",
    "?xml version= \"1.0\"?",
};

std::string RemoveChars(std::string_view text, std::string_view chars) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (chars.find(c) == std::string_view::npos) out.push_back(c);
    }
    return out;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool TSXMLParser::LoadFromFile(const std::string& path) {
    pieces_.clear();
    versionSeen_ = false;
    try {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        if (!file) return false;
        std::string text;
        char buffer[65536];
        for (;;) {
            size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
            text.append(buffer, got);
            if (got < sizeof buffer) break;
        }
        // A folder opens but cannot be read.
        if (std::ferror(file.get())) return false;
        return LoadFromString(text);
    } catch (const std::exception&) {
        pieces_.clear();
        return false;
    }
}

bool TSXMLParser::LoadFromString(std::string_view text) {
    pieces_.clear();
    versionSeen_ = false;
    try {
        // Cutting at every ">" as if one more stood at the end: the last piece
        // is whatever follows the final ">". Empty pieces are not kept.
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('>', start);
            if (end == std::string_view::npos) end = text.size();
            if (end > start) pieces_.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        return true;
    } catch (const std::exception&) {
        pieces_.clear();
        return false;
    }
}

void TSXMLParser::Parse() {
    // By index, so a handler that reloads the parser cannot leave us on a
    // freed element.
    for (size_t i = 0; i < pieces_.size(); ++i) {
        std::string piece = pieces_[i];
        FireDataEvent(piece);
    }
}

void TSXMLParser::FireDataEvent(const std::string& piece) {
    if (!versionSeen_ && IsVersionTag(piece)) {
        versionSeen_ = true;
        VersionTag(StripVersionTag(piece));
    } else if (IsDataTag(piece)) {
        DataTag(StripData(piece));
        EndTag(StripTag(StripDataTag(piece)));
    } else if (IsStartTag(piece)) {
        StartTag(StripTag(piece));
    } else if (IsEndTag(piece)) {
        EndTag(StripTag(StripDataTag(piece)));
    }
    // Anything else (text without a tag, such as trailing line breaks) is
    // ignored.
}

bool TSXMLParser::IsVersionTag(std::string_view piece) {
    for (std::string_view form : kVersionForms) {
        size_t at = piece.find(form);
        if (at != std::string_view::npos && at > 0) return true;
    }
    return false;
}

bool TSXMLParser::IsDataTag(std::string_view piece) {
    std::string trimmed = Trim(piece);
    size_t lt = trimmed.find('<');
    return lt != std::string::npos && lt > 0;
}

bool TSXMLParser::IsStartTag(std::string_view piece) {
    std::string trimmed = Trim(piece);
    return !trimmed.empty() && trimmed[0] == '<' && trimmed.find('/') == std::string::npos;
}

bool TSXMLParser::IsEndTag(std::string_view piece) {
    return piece.find('/') != std::string_view::npos;
}

std::string TSXMLParser::StripVersionTag(std::string_view piece) {
    return Trim(RemoveChars(piece, "<>?"));
}

std::string TSXMLParser::StripData(std::string_view piece) {
    size_t lt = piece.find('<');
    if (lt == std::string_view::npos) return {};
    return std::string(piece.substr(0, lt));
}

std::string TSXMLParser::StripDataTag(std::string_view piece) {
    // Without a "<" the whole piece counts as the tag part, so text such as
    // a/b/c still names an end tag.
    size_t lt = piece.find('<');
    if (lt == std::string_view::npos) return std::string(piece);
    return std::string(piece.substr(lt));
}

std::string TSXMLParser::StripTag(std::string_view piece) {
    return RemoveChars(piece, "<>/");
}

void TSXMLParser::StartTag(const std::string&) {}
void TSXMLParser::EndTag(const std::string&) {}
void TSXMLParser::DataTag(const std::string&) {}
void TSXMLParser::VersionTag(const std::string&) {}

}  // namespace pw
