#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/day.h"

namespace pw {

// The rules behind the built-in routines that depend on nothing but their
// inputs, kept apart from the processor so they can be checked alone.

// A day number kept within the years 100 to 9999, the days that dates can be
// written for; scripts and stored fields may hand over any number.
DayNumber ClampDay(int64_t day);
// The weekday of any day number, Sunday 1 ... Saturday 7.
int SafeDayOfWeek(int64_t day);

// A bookmark title as it may appear in a folder or file name: without "/",
// "\\" and control bytes, and without leading dots or blanks (so ".." or
// "../Data" cannot climb out of the content folder). "_" when nothing is left.
std::string PathSafeTitle(std::string_view title);

// The extension of a path or address the way file names are read: the text
// from the last "." unless a "/", "\" or ":" follows it; empty otherwise.
std::string FileExtensionOf(std::string_view path);

// The extension `get_http` takes from an address as the script wrote it:
// FileExtensionOf, but empty when longer than 5 characters or when it holds
// "\", "/", "?" or "*".
std::string AddressExtension(std::string_view address);

// The name `save_file` writes to when `name` exists already: the first
// period at or after `fixedPrefix` becomes "-<n>." for n = 1, 2, ... (a name
// without one gets "-<n>." appended, which stays for later attempts) until
// `exists` says no or 50 alternatives have been tried. The prefix (the
// program folder the name lies in) is never changed.
std::string FreeFileName(const std::string& name, size_t fixedPrefix,
                         const std::function<bool(const std::string&)>& exists);

// `exchange_extension`: the address with its image extension replaced by
// the next one not tried yet (gif, jpg, png, in the case style of the old
// one). `tried` holds the bits of the formats tried so far (1 gif, 2 jpg,
// 4 png) and is updated. An extension of no known case style leaves the
// address unchanged.
std::string ExchangeExtension(std::string_view address, int32_t& tried);

// Rewrites the RSS 0.9 namespace of an RDF document to RSS 1.0. True when
// the text was changed.
bool UpgradeRssNamespace(std::string& text);

// The "<TTL>" value of a feed (exact case): nothing when the feed has no
// such element, else the integer between the tags, or `fallback` when that
// is not one.
std::optional<int32_t> FeedTtl(std::string_view feed, int32_t fallback);

// Whether a bookmark's variables give it a refresh interval of its own: a
// TTL entry holding a whole number of minutes above 0.
bool HasOwnInterval(const std::vector<std::string>& variables);

// The text between the first `open` and the first `close` after it (exact
// case). Nothing when either is missing.
std::optional<std::string> ElementText(std::string_view text, std::string_view open,
                                       std::string_view close);

// The `Cookies` variable: one "Cookie: " line per cookie the answer set
// ("Cookie" header values as they are, "Set-Cookie" values up to their first
// ";"), each ended by CR LF. Empty when there is none.
std::string CookieLines(const std::vector<std::string>& cookieValues,
                        const std::vector<std::string>& setCookieValues);

// `update_script_variable`: the entry NAME=value (name in upper case)
// replaces the first entry that begins with "NAME=" (exact case) or is
// appended.
void UpdateVariable(std::vector<std::string>& variables, std::string_view name,
                    std::string_view value);

// `set_next_download` on a schedule. Mode 0 moves it by the days and time,
// 1 sets it relative to now, 2 sets it absolutely; any other mode changes
// nothing. A time beyond 86400 seconds is carried over into the date.
struct NextDownload {
    DayNumber date = 0;
    int32_t time = 0;
};
NextDownload ScheduleNextDownload(NextDownload current, int32_t days, int32_t hours,
                                  int32_t minutes, int32_t mode, DateTime now);

}  // namespace pw
