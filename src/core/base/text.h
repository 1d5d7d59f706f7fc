// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// Byte-string helpers. Case-insensitive means ASCII letters only; other
// bytes (UTF-8 sequences) compare as they are.

char ToLowerAscii(char c);
char ToUpperAscii(char c);
std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Position of the first match at or after `from`; npos when there is none.
// An empty needle matches at `from` (when from <= size).
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from = 0);
// Position of the last match; npos when there is none.
size_t FindLastNoCase(std::string_view text, std::string_view needle);
// Lets a caller bound a replacement of untrusted texts: Account is told, at
// every match, the bytes scanned since the last one and the size the result
// is about to reach, and may throw to stop the work.
class ReplaceMeter {
  public:
    virtual ~ReplaceMeter() = default;
    virtual void Account(size_t scanned, size_t resultSize) const = 0;
};

// Replaces every match of `from` (searching on after each replacement).
// Searches take time linear in the text.
std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to,
                             const ReplaceMeter* meter = nullptr);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       const ReplaceMeter* meter = nullptr);

// "&", "<" and ">" as entities; quotes stay as they are.
std::string EscapeMarkup(std::string_view text);

// Decimal integer with optional blanks around and an optional sign; anything
// else, or a value outside 32 bits, gives the default.
int32_t ParseInt(std::string_view text, int32_t defaultValue);
bool TryParseInt(std::string_view text, int32_t& out);
bool TryParseInt64(std::string_view text, int64_t& out);

// Cuts to at most maxBytes without splitting a UTF-8 sequence.
std::string TruncateUtf8(std::string_view text, size_t maxBytes);

// Removes blanks and control characters (bytes up to 32) at both ends.
std::string Trim(std::string_view text);
std::string TrimRight(std::string_view text);

std::vector<std::string> Split(std::string_view text, char separator);

// A page declaring the UTF-8 its texts are in: a <meta charset="utf-8">
// right after the opening <head> tag (ignoring case), or in front of the page
// when it has none. Being first, it wins over any charset the page carries.
std::string DeclareUtf8(const std::string& page);

}  // namespace pw
