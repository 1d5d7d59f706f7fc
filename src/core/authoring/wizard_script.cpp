// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/wizard_script.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/library/script_calls.h"

namespace pw {

int32_t TextHtmlFlags(bool parsedText, bool beforeLast, bool afterFirst) {
    return (parsedText ? 1 : 0) | (beforeLast ? 2 : 0) | (afterFirst ? 4 : 0);
}

int32_t ImageFlags(bool extensionEnabled) {
    return extensionEnabled ? 1 : 0;
}

int32_t ParsedImageFlags(bool beforeLast, bool afterFirst) {
    return (beforeLast ? 1 : 0) | (afterFirst ? 2 : 0);
}

bool StartNextEnabled(bool manual, WizardContentType type) {
    return !(manual && type == WizardContentType::AutoDetect);
}

bool ContentNextEnabled(WizardPage page, const WizardContentPages& p) {
    switch (page) {
        case WizardPage::TextHtml:
            return !p.URLEdit.empty();
        case WizardPage::Image:
            return !p.ImageURLEdit.empty();
        case WizardPage::ParsedImage:
            return !p.ParsedImageURLEdit.empty() && !p.ImageMatch.empty();
        case WizardPage::Object:
            return !p.ObjURLEdit.empty();
        default:
            return false;
    }
}

bool DatesNextEnabled(int32_t featuresDays) {
    return (featuresDays & 0xFF) != 0;
}

std::string GenerateWizardScript(WizardContentType type, const WizardContentPages& p) {
    switch (ContentPageFor(type)) {
        case WizardPage::TextHtml:
            return BuildDownloadHtmlCall(p.URLEdit, p.ReferrerEdit, p.IgnoreBefore, p.IgnoreAfter,
                                         TextHtmlFlags(type == WizardContentType::ParsedText,
                                                       p.TextBeforeLast, p.TextAfterFirst));
        case WizardPage::Image:
            return BuildDownloadImageCall(p.ImageURLEdit, p.ImageReferrerEdit,
                                          ImageFlags(p.ImageExtEnabled));
        case WizardPage::ParsedImage:
            return BuildDownloadParsedImageCall(
                p.ParsedImageURLEdit, p.ParsedImageReferrerEdit, p.IgnoreBefore2, p.IgnoreAfter2,
                p.ImageMatch, ParsedImageFlags(p.ImageBeforeLast, p.ImageAfterFirst));
        case WizardPage::Object:
            return BuildDownloadObjectCall(p.ObjURLEdit, p.ObjReferrerEdit, p.ObjectHtml);
        default:
            return {};
    }
}

namespace {

// A string literal as the script scanner reads it: from a double quote to
// the next one not taken by a backslash (which takes any byte after it).
size_t LiteralEnd(std::string_view text, size_t open) {
    size_t i = open + 1;
    while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
    return std::min(i + 1, text.size());
}

// The literals of a script, each as written and as an edit box gives it
// back (every line end a bare LF).
std::vector<std::pair<std::string, std::string>> Literals(std::string_view script) {
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '"') continue;
        const size_t end = LiteralEnd(script, i);
        const std::string_view raw = script.substr(i, end - i);
        out.emplace_back(std::string(raw), EditorLineEnds(raw));
        i = end - 1;
    }
    return out;
}

}  // namespace

std::string EditorLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ScriptFromEditor(std::string_view text, std::string_view shown) {
    if (!shown.empty() && EditorLineEnds(shown) == EditorLineEnds(text)) return std::string(shown);
    const auto literals = Literals(shown);
    std::string script;
    script.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Line ends inside a literal are page text (a marker, a match):
            // a literal the edit box still shows as it was keeps its own
            // line ends, one typed keeps what was typed.
            const size_t end = LiteralEnd(text, i);
            const std::string_view typed = text.substr(i, end - i);
            const auto same = std::find_if(literals.begin(), literals.end(),
                                           [&](const auto& l) { return l.second == typed; });
            script += same == literals.end() ? std::string(typed) : same->first;
            i = end - 1;
        } else if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            script += "\r\n";
        } else if (c == '\n') {
            script += "\r\n";
        } else {
            script += c;
        }
    }
    return script;
}

}  // namespace pw
