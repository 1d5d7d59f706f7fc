// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/library/date_translation.h"

#include <utility>
#include <vector>

#include "core/base/date_format.h"
#include "core/base/text.h"
#include "core/library/day_codes.h"

namespace pw {

namespace {

// Rewrites a text so that the pieces matching one given day become substitution codes. A table of
// search texts built from that day runs from top to bottom, each step on the result of the one
// before. The short month names follow in a second stage, which also looks at the neighbouring
// letters. The order of the steps therefore decides which code a piece gets.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Every occurrence of `from` with no letter on either side: a short month
// name inside a word ("decoration", "Maybe") is no date.
std::string ReplaceWord(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    // Start of the text not yet copied. A skipped hit leaves it where it is, so that hit is copied
    // unchanged with the next piece.
    size_t done = 0;
    // The search moves on by the length of `from`, which therefore must not be empty.
    for (size_t at = text.find(from); at != std::string_view::npos;
         at = text.find(from, at + from.size())) {
        const bool before = at > 0 && IsLetter(text[at - 1]);
        const size_t end = at + from.size();
        const bool after = end < text.size() && IsLetter(text[end]);
        if (before || after) continue;
        out.append(text.substr(done, at - done));
        out.append(to);
        done = end;
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace

std::string ReplaceDatesWithCodes(std::string_view text, DayNumber day) {
    const std::string longMonth = FormatDate(day, "mmmm");
    const std::string longDay = FormatDate(day, "dddd");
    // A form must stand before a shorter one it contains: with 240305 taken first, 20240305 would
    // become 20%YY%%MM%%DD%. On Sunday 2024-03-03 the piece /0303/ becomes /%CRD%/, because that
    // step precedes "mmdd".
    const std::vector<std::pair<std::string, std::string_view>> steps = {
        {UnitedMediaDateCode(day) + ".", "%UMD%."},
        {"-" + TimesMediaDateCode(day) + "-", "-%TMD%-"},
        {"/" + CreatorsDateCode(day) + "/", "/%CRD%/"},
        {FormatDate(day, "yyyy-mm-dd"), "%YYYY%-%MM%-%DD%"},
        {FormatDate(day, "yyyy/mm/dd"), "%YYYY%/%MM%/%DD%"},
        {FormatDate(day, "yyyy_mm_dd"), "%YYYY%_%MM%_%DD%"},
        {FormatDate(day, "yyyymmdd"), "%YYYY%%MM%%DD%"},
        {FormatDate(day, "yymmdd"), "%YY%%MM%%DD%"},
        {FormatDate(day, "mm-dd-yyyy"), "%MM%-%DD%-%YYYY%"},
        {FormatDate(day, "mm-dd-yy"), "%MM%-%DD%-%YY%"},
        {FormatDate(day, "dd-mm-yyyy"), "%DD%-%MM%-%YYYY%"},
        {FormatDate(day, "dd.mm.yyyy"), "%DD%.%MM%.%YYYY%"},
        {FormatDate(day, "yyyy"), "%YYYY%"},
        {FormatDate(day, "mmdd"), "%MM%%DD%"},
        {ToLowerAscii(FormatDate(day, "yymmm")), "%YY%%LMMM%"},
        {longMonth, "%MMMM%"},
        {ToLowerAscii(longMonth), "%LMMMM%"},
        {ToUpperAscii(longMonth), "%UMMMM%"},
        {longDay, "%DDDD%"},
        {ToLowerAscii(longDay), "%LDDDD%"},
        {ToUpperAscii(longDay), "%UDDDD%"},
    };
    std::string out(text);
    // The codes contain no digits, so a later step that looks for digits cannot match inside a
    // code already written.
    for (const auto& [from, to] : steps) out = ReplaceAll(out, from, to);
    // Short month names last, so the long names and "yymmm" are taken first.
    const std::string shortMonth = FormatDate(day, "mmm");
    out = ReplaceWord(out, shortMonth, "%MMM%");
    out = ReplaceWord(out, ToLowerAscii(shortMonth), "%LMMM%");
    out = ReplaceWord(out, ToUpperAscii(shortMonth), "%UMMM%");
    return out;
}

}  // namespace pw
