// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/text.h"
#include "core/engine/tag_list.h"

namespace pw {

// The text routines scripts call, as plain functions. Positions are 1-based
// as scripts see them. Substitution of codes in arguments is the caller's
// part; these take the texts as they are to be used.

// The retrieved-data buffer read as text: its bytes up to the first NUL.
std::string_view BufferText(std::string_view buffer);

// `strip_data`: the page text cut at a marker (searched ignoring case).
// Modes, any case: "BEFORE"/"BEFOREFIRST" keep from the first occurrence of
// the marker to the end, "BEFORELAST" from the last; "AFTER"/"AFTERLAST"
// keep the start through the end of the last occurrence, "AFTERFIRST"
// through the end of the first. An empty mode or marker, an unknown mode or
// a marker that does not occur leaves the text as it is.
std::string StripData(std::string_view text, std::string_view mode, std::string_view marker);

// `process_tags`: appends the tag values of a page to the list (kind "a",
// "i", "j", "e" or "o", or empty for all kinds; only its first character
// counts, in any case) and resets the list's cursor.
void ProcessTags(std::string_view text, std::string_view kind, TagList& tags);

// The value of one attribute in a tag's text (without the angle brackets);
// empty when it is missing or not closed.
std::string TagAttribute(std::string_view name, std::string_view tagText);

// `get_tag`: the next collected value of a kind in page order, or empty when
// none is left. Throws std::invalid_argument for an empty kind.
std::string GetTag(TagList& tags, std::string_view kind);

// `combine_url`: an address found in a page made absolute against the
// address of that page. On a base with a scheme the reference resolves as
// RFC 3986 says (libcurl's URL parser), except that an address starting
// with "http" stays as it is and a leading dot of a name is dropped; a base
// without a scheme is joined by its slashes. Throws std::invalid_argument
// for an empty address.
std::string CombineUrl(std::string_view address, std::string_view base);

// `substr`: at most `count` characters from position `start`; a count of 0 or
// less means all. Empty when start is below 1 or beyond the end.
std::string Substr(std::string_view text, int32_t start, int32_t count);

// `strpos`: position of the first occurrence (exact case), 0 when absent.
int32_t StrPos(std::string_view text, std::string_view pattern);

// `strreplace`: every occurrence replaced; flag 1 ignores case.
std::string StrReplace(std::string_view text, std::string_view oldText, std::string_view newText,
                       int32_t flag, const ReplaceMeter* meter = nullptr);

// `strtoint`: the decimal integer the text reads as, else 0.
int32_t StrToInt(std::string_view text);

// `format_counter`: the format with its one integer conversion (%d, %i, %u,
// %x, %X or %o with flags, width and precision) filled in, and "%%" read as
// "%". Any other format comes back unchanged, so a script can never make it
// read a missing argument.
std::string FormatCounter(std::string_view format, int32_t value);

// `check_bit`: 1 when bit (n - 1) modulo 32 of the value is set and the
// masked value is above 0 as a signed number (so bit 31 never reports).
int32_t CheckBit(int32_t value, int32_t n);
// `set_bit`: the value with bit (n - 1) modulo 32 set.
int32_t SetBit(int32_t value, int32_t n);

}  // namespace pw
