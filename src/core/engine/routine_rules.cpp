/*
 * Turns plain values from scripts, feeds and HTTP answers into day numbers, file names, addresses,
 * cookie lines and schedules. The functions keep no state between calls: results come back as
 * return values, or through the arguments tried, text and variables, which the caller owns. When
 * ScriptRun saves a file, the title passes through PathSafeTitle during substitution, the path is
 * then confined, and FreeFileName last looks for an unused name. ExchangeExtension is meant for
 * repeated calls with the same tried, since that argument is its memory of earlier attempts.
 */
#include "core/engine/routine_rules.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/base/text.h"
#include "core/engine/texts.h"
#include "core/storage/content_info.h"

namespace pw {

namespace {

// Bounds the calls to exists. The 50th alternative is returned without being asked about, so a
// caller must still cope with a name that is taken.
constexpr int kMaxFileAlternatives = 50;

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Day numbers of 1 January 0100 and 31 December 9999.
constexpr int64_t kFirstDay = -657434;
constexpr int64_t kLastDay = 2958465;

}  // namespace

DayNumber ClampDay(int64_t day) {
    return static_cast<DayNumber>(std::clamp(day, kFirstDay, kLastDay));
}

// The remainder of a negative number is negative in C++, hence the second + 7 and % 7. Day 1 gives
// 0 and so 1 (Sunday); day -7 gives -1, then 6, and so 7 (Saturday).
int SafeDayOfWeek(int64_t day) {
    // Day 0 (30 December 1899) was a Saturday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

std::string PathSafeTitle(std::string_view title) {
    std::string safe;
    for (const char c : title) {
        // Where char is signed, UTF-8 bytes above 127 would be negative, pass the < 32 test below
        // and be dropped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 32 || byte == 127) continue;
        // Tests what has been kept, not the position in the title, so dots uncovered by a dropped
        // slash go too: "/../Data" becomes "Data". Later dots stay.
        if (safe.empty() && (c == '.' || c == ' ')) continue;
        safe += c;
    }
    return safe.empty() ? std::string("_") : safe;
}

std::string FileExtensionOf(std::string_view path) {
    const size_t last = path.find_last_of(".\\/:");
    if (last == std::string_view::npos || path[last] != '.') return {};
    return std::string(path.substr(last));
}

std::string AddressExtension(std::string_view address) {
    std::string extension = FileExtensionOf(address);
    // The size includes the period, so ".jpeg" just fits.
    if (extension.size() > 5 || extension.find_first_of("\\/?*") != std::string::npos) return {};
    return extension;
}

std::string FreeFileName(const std::string& name, size_t fixedPrefix,
                         const std::function<bool(const std::string&)>& exists) {
    std::string base = name;
    std::string candidate = name;
    for (int n = 1; n <= kMaxFileAlternatives && exists(candidate); ++n) {
        const std::string insert = "-" + std::to_string(n) + ".";
        // With a prefix of 3, "/d/a.b.txt" gives "/d/a-1.b.txt", then "/d/a-2.b.txt", because base
        // is left alone. Without a period base itself grows: "notes" gives "notes-1.", then
        // "notes-1-2.".
        const size_t dot = base.find('.', std::min(fixedPrefix, base.size()));
        if (dot == std::string::npos) {
            base += insert;
            candidate = base;
        } else {
            candidate = base.substr(0, dot) + insert + base.substr(dot + 1);
        }
    }
    return candidate;
}

std::string ExchangeExtension(std::string_view address, int32_t& tried) {
    const std::string old = FileExtensionOf(address);
    int style = 0;
    if (IsOneOf(old, {".JPG", ".JPEG", ".GIF", ".PNG"})) {
        style = 1;
    } else if (IsOneOf(old, {".jpg", ".jpeg", ".gif", ".png"})) {
        style = 2;
    } else if (IsOneOf(old, {".Jpg", ".Jpeg", ".Gif", ".Png"})) {
        style = 3;
    }
    const std::string upper = ToUpperAscii(old);
    // The bits are set before the style check, so a spelling such as ".jPg" is marked as tried
    // although its address comes back unchanged.
    if (upper == ".GIF") tried |= 1;
    if (upper == ".JPG" || upper == ".JPEG") tried |= 2;
    if (upper == ".PNG") tried |= 4;
    if (style == 0 || tried == 0) return std::string(address);

    struct Format {
        int32_t bit;
        const char* name;
    };
    static constexpr std::array<Format, 3> kFormats{{{1, ".Gif"}, {2, ".Jpg"}, {4, ".Png"}}};
    // For "a.JPG" with tried 0, the old extension sets bit 2, leaving 5; gif is picked, tried
    // becomes 3 and the result is "a.GIF". With all three bits set, next stays empty.
    const int32_t untried = 7 & ~tried;
    std::string next;
    for (const Format& format : kFormats) {
        if (untried & format.bit) {
            tried |= format.bit;
            next = format.name;
            if (style == 1) next = ToUpperAscii(next);
            if (style == 2) next = ToLowerAscii(next);
            break;
        }
    }
    return ReplaceAll(Trim(address), old, next);
}

bool UpgradeRssNamespace(std::string& text) {
    if (text.find("<rdf:RDF") == std::string::npos) return false;
    if (text.find("xmlns=") == std::string::npos && text.find("xmlns ") == std::string::npos)
        return false;
    // The old namespace must occur in its exact case before anything is replaced; the replacement
    // then also covers other casings.
    if (text.find(engine_text::kRss09Namespace) == std::string::npos) return false;
    text = ReplaceAllNoCase(text, engine_text::kRss09Namespace, engine_text::kRss10Namespace);
    return true;
}

bool HasOwnInterval(const std::vector<std::string>& variables) {
    int32_t minutes = 0;
    return TryParseInt(GetVariable(variables, "TTL"), minutes) && minutes > 0;
}

std::optional<int32_t> FeedTtl(std::string_view feed, int32_t fallback) {
    const size_t open = feed.find("<TTL>");
    const size_t close = feed.find("</TTL>");
    if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
    const size_t start = open + 5;
    // Both tags are searched from the start of the feed, so the closing one may come first. The
    // length below would then wrap around, as size_t is unsigned.
    if (close < start) return fallback;
    return ParseInt(feed.substr(start, close - start), fallback);
}

std::optional<std::string> ElementText(std::string_view text, std::string_view open,
                                       std::string_view close) {
    const size_t begin = text.find(open);
    if (begin == std::string_view::npos) return std::nullopt;
    const size_t start = begin + open.size();
    // Searching from start skips a closing tag that precedes the opening one. An empty element
    // gives an empty string, not nullopt.
    const size_t end = text.find(close, start);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(start, end - start));
}

std::string CookieLines(const std::vector<std::string>& cookieValues,
                        const std::vector<std::string>& setCookieValues) {
    std::vector<std::string> cookies = cookieValues;
    for (const std::string& value : setCookieValues) {
        // Only name=value goes back to the server; the attributes stay here.
        std::string pair = Trim(std::string_view(value).substr(0, value.find(';')));
        if (!pair.empty()) cookies.push_back(std::move(pair));
    }
    // Without this return, an answer with no cookies would yield a lone header prefix.
    if (cookies.empty()) return {};
    std::string joined;
    for (const std::string& cookie : cookies) joined += cookie + "\r\n";
    // One header line per cookie; the prefix after the last line break
    // stands alone and is dropped by the request.
    return ReplaceAll(engine_text::kCookieHeader + joined, "\n",
                      std::string("\n") + engine_text::kCookieHeader);
}

void UpdateVariable(std::vector<std::string>& variables, std::string_view name,
                    std::string_view value) {
    // The "=" belongs to the key, so updating TTL cannot hit an entry such as "TTLX=5".
    const std::string key = ToUpperAscii(name) + "=";
    const std::string entry = key + std::string(value);
    for (std::string& existing : variables) {
        if (existing.compare(0, key.size(), key) == 0) {
            existing = entry;
            return;
        }
    }
    variables.push_back(entry);
}

NextDownload ScheduleNextDownload(NextDownload current, int32_t days, int32_t hours,
                                  int32_t minutes, int32_t mode, DateTime now) {
    // Widened before multiplying, since a large hours value times 3600 would overflow 32 bits.
    const int64_t seconds = int64_t{hours} * 3600 + int64_t{minutes} * 60;
    int64_t date = 0;
    int64_t time = 0;
    switch (mode) {
        case 0:
            date = int64_t{current.date} + days;
            time = int64_t{current.time} + seconds;
            break;
        case 1:
            date = int64_t{now.day} + days;
            time = seconds + now.seconds;
            break;
        case 2:
            date = days;
            time = seconds;
            break;
        default:
            return current;
    }
    // A time of exactly one whole day stays as it is.
    if (time > kSecondsPerDay) {
        // Rounds the excess over one day up to whole days, leaving a time from 1 to 86400: 90000
        // becomes 3600 with one day carried, 172800 becomes 86400 with one, 172801 becomes 1 with
        // two.
        const int64_t carried = (time - kSecondsPerDay + kSecondsPerDay - 1) / kSecondsPerDay;
        time -= carried * kSecondsPerDay;
        date += carried;
    }
    return NextDownload{ClampToInt32(date), ClampToInt32(time)};
}

}  // namespace pw
