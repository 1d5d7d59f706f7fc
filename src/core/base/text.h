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
// Replaces every match of `from` (searching on after each replacement).
std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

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

}  // namespace pw
