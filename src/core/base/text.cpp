// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/text.h"

#include <string.h>

#include <algorithm>

#include <charconv>
#include <limits>

namespace pw {

// Provides byte-string work: ASCII case folding, searching, replacing, trimming, splitting and
// integer parsing. Searches that ignore case run an exact search on lowered copies. Folding never
// changes a length, so a position in the copy is valid in the original, from which the results are
// taken with their case intact. The find and replace functions share FindBytes, and the narrower
// integer parsers rest on TryParseInt64.
char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char ToUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = ToLowerAscii(c);
    return out;
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = ToUpperAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

namespace {

// Searches in linear time (glibc's memmem), so that no pattern can make a
// search cost the product of the two lengths.
size_t FindBytes(std::string_view text, std::string_view needle, size_t from) {
    if (from > text.size()) return std::string_view::npos;
    if (needle.empty()) return from;
    const void* hit =
        ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    // The distance is taken from the start of the whole text, not from the search start, so
    // callers can use it directly as a position.
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
}

}  // namespace

size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
    if (from > text.size()) return std::string_view::npos;
    if (needle.empty()) return from;
    // The subtraction cannot wrap, because from was checked against the size above. Leaving here
    // also saves making the lowered copy.
    if (needle.size() > text.size() - from) return std::string_view::npos;
    // Only the tail is lowered, so the hit is relative to from, which is added back below. Looking
    // for "a" in "xAbA" from 2 finds 1 in "ba" and returns 3.
    const std::string lowered = ToLowerAscii(text.substr(from));
    const size_t hit = FindBytes(lowered, ToLowerAscii(needle), 0);
    return hit == std::string_view::npos ? hit : hit + from;
}

size_t FindLastNoCase(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return std::string_view::npos;
    // The last match is the first one in the reversed texts.
    std::string lowered = ToLowerAscii(text);
    std::string pattern = ToLowerAscii(needle);
    std::reverse(lowered.begin(), lowered.end());
    std::reverse(pattern.begin(), pattern.end());
    const size_t hit = FindBytes(lowered, pattern, 0);
    if (hit == std::string_view::npos) return hit;
    // Turns the reversed position back: for "ab" in "abcab" the reversed hit is 0, and 5 - 0 - 2 =
    // 3. An empty needle gives the text's size.
    return text.size() - hit - needle.size();
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to,
                             const ReplaceMeter* meter) {
    // An empty pattern would match at the same position forever, so the text is returned
    // unchanged.
    if (from.empty()) return std::string(text);
    const std::string lowered = ToLowerAscii(text);
    const std::string pattern = ToLowerAscii(from);
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = FindBytes(lowered, pattern, pos);
        if (hit == std::string_view::npos) break;
        // The meter is told before anything is appended, so by throwing it stops the growth in
        // time. Replacing "b" in "aabc" with "xyz" reports 3 bytes scanned and a size of 5.
        if (meter) meter->Account(hit - pos + from.size(), out.size() + (hit - pos) + to.size());
        // Copied from the original text, not the lowered copy, so that unmatched parts keep their
        // case.
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // The search goes on behind the match and never looks at inserted text, so replacing "a"
        // with "aa" comes to an end.
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each source byte is looked at once, so the ampersand of an inserted entity is not
        // escaped again, as it could be with one replacement after another.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       const ReplaceMeter* meter) {
    if (from.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = FindBytes(text, from, pos);
        if (hit == std::string_view::npos) break;
        if (meter) meter->Account(hit - pos + from.size(), out.size() + (hit - pos) + to.size());
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // Matches do not overlap: replacing "aa" with "b" in "aaa" gives "ba".
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool TryParseInt64(std::string_view text, int64_t& out) {
    std::string t = Trim(text);
    std::string_view v = t;
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no sign for an unsigned value. A
    // second sign, as in "+-5", therefore fails below.
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
        negative = v[0] == '-';
        v.remove_prefix(1);
    }
    if (v.empty()) return false;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The digits must reach the end of the text, which refuses "12a"; a number too large for 64
    // unsigned bits sets ec.
    if (ec != std::errc() || end != v.data() + v.size()) return false;
    if (negative) {
        // The negative range holds one value more than the positive one, so 9223372036854775808 is
        // accepted only with a minus sign.
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) return false;
        // Negating in unsigned arithmetic wraps in a defined way, so even the smallest 64-bit
        // value comes out without signed overflow.
        out = static_cast<int64_t>(0 - value);
    } else {
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(value);
    }
    return true;
}

bool TryParseInt(std::string_view text, int32_t& out) {
    int64_t v = 0;
    if (!TryParseInt64(text, v)) return false;
    // The range is tested before narrowing, and out stays untouched when the value does not fit.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

int32_t ParseInt(std::string_view text, int32_t defaultValue) {
    int32_t v = 0;
    return TryParseInt(text, v) ? v : defaultValue;
}

std::string TruncateUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // The byte at cut is the first one dropped. If it continues a sequence, the whole character
    // goes: one ASCII letter and a two-byte character, cut to 2 bytes, leave just the letter.
    size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

std::string Trim(std::string_view text) {
    // The bytes are compared as unsigned below; where char is signed, UTF-8 bytes would otherwise
    // be negative and be trimmed as blanks.
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return std::string(text.substr(b, e - b));
}

std::string TrimRight(std::string_view text) {
    size_t e = text.size();
    while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return std::string(text.substr(0, e));
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The remainder is added even when empty, so there is one part more than there are
            // separators: "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string DeclareUtf8(const std::string& page) {
    static const std::string kMeta = "<meta charset=\"utf-8\">";
    const std::string lower = ToLowerAscii(page);
    // A rejected candidate does not end the search, so a header element ahead of the real head tag
    // is passed over.
    for (size_t at = lower.find("<head"); at != std::string::npos;
         at = lower.find("<head", at + 1)) {
        // "<head>" or "<head ...>", not "<header>".
        const char next = at + 5 < lower.size() ? lower[at + 5] : '\0';
        if (next != '>' && next != ' ' && next != '\t' && next != '\r' && next != '\n') continue;
        const size_t end = lower.find('>', at);
        // A head tag that is never closed counts as none, and the declaration goes in front of the
        // page.
        if (end == std::string::npos) break;
        return page.substr(0, end + 1) + kMeta + page.substr(end + 1);
    }
    return kMeta + page;
}

}  // namespace pw
