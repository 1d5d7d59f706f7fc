// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/content_info.h"

namespace pw {

std::string FormatVariables(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& item : list) {
        out += '{';
        for (char c : item) {
            if (c == '\\' || c == '{' || c == '}') out += '\\';
            out += c;
        }
        out += '}';
    }
    return out;
}

namespace {

// A backslash pair gives one backslash; any other backslash is dropped and
// the character after it kept. One pass, so an item that happens to contain
// a marker-like text survives unchanged.
std::string DecodeItem(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            if (i + 1 < raw.size() && raw[i + 1] == '\\') {
                out += '\\';
                ++i;
            }
            continue;
        }
        out += raw[i];
    }
    return out;
}

}  // namespace

void ParseVariables(std::string_view text, std::vector<std::string>& list) {
    list.clear();
    bool open = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            ++i;  // the escaped character never opens or closes an item
            continue;
        }
        if (c == '{' && !open) {
            open = true;
            start = i + 1;
        } else if (c == '}' && open) {
            open = false;
            list.push_back(DecodeItem(text.substr(start, i - start)));
        }
    }
}

std::string GetVariable(const std::vector<std::string>& list, std::string_view name) {
    for (const std::string& item : list) {
        if (item.size() > name.size() && item.compare(0, name.size(), name) == 0 &&
            item[name.size()] == '=') {
            return item.substr(name.size() + 1);
        }
    }
    return {};
}

}  // namespace pw
