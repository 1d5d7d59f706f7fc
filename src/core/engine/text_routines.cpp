// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/text_routines.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include <curl/curl.h>

#include "core/base/text.h"

namespace pw {

namespace {

// Text helpers behind script routines: cutting and searching strings, pulling links, images,
// applets and embedded objects out of markup, joining addresses, formatting counters and handling
// single bits. The functions keep no state of their own; the one thing that lives between calls is
// the caller's TagList, which ProcessTags fills and GetTag then walks with a cursor, so
// ProcessTags has to run first. ProcessTags gets its addresses through TagAttribute, and they are
// stored as written in the page, so turning them into full addresses is a separate CombineUrl
// call. Positions and bit numbers count from 1, and a search that finds nothing gives 0 or an
// empty string.
constexpr size_t npos = std::string_view::npos;

// Width and precision of `format_counter` are capped: a counter never needs
// more, and the result stays small whatever a script asks for.
constexpr int kMaxFieldWidth = 255;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of digits, capped at kMaxFieldWidth.
int ReadCappedNumber(std::string_view text, size_t& i) {
    // The cap is applied at each digit, not at the end, so a long run cannot overflow int: "1000"
    // goes 1, 10, 100, 255. The remaining digits are still consumed, which leaves i on the first
    // character after the number. No digits at all gives 0 and leaves i where it was.
    int value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        value = std::min(value * 10 + (text[i] - '0'), kMaxFieldWidth);
        ++i;
    }
    return value;
}

// Bits are numbered from 1: n = 1 gives 1, n = 3 gives 4, n = 32 gives the top bit, and n = 33
// wraps round to 1 again. The unsigned arithmetic keeps zero and negative n well defined.
uint32_t BitMask(int32_t n) {
    // (n - 1) modulo 32, as a shift count would take it; n = 0 means bit 31.
    return 1u << ((static_cast<uint32_t>(n) - 1u) & 31u);
}

}  // namespace

// The result is a view into the caller's buffer, not a copy, so it is valid only as long as that
// buffer is. A buffer with no zero byte is taken whole.
std::string_view BufferText(std::string_view buffer) {
    const size_t nul = buffer.find('\0');
    return nul == npos ? buffer : buffer.substr(0, nul);
}

// The mode names the side that is removed, and the marker itself stays: with "abc=def" and "=",
// BEFORE gives "=def" and AFTER gives "abc=". Plain BEFORE looks for the first marker, plain AFTER
// for the last. An unknown mode, an empty argument or a marker that does not occur returns the
// text unchanged.
std::string StripData(std::string_view text, std::string_view mode, std::string_view marker) {
    if (mode.empty() || marker.empty()) return std::string(text);
    const std::string upperMode = ToUpperAscii(mode);
    if (upperMode == "BEFORE" || upperMode == "BEFOREFIRST" || upperMode == "BEFORELAST") {
        const size_t at =
            upperMode == "BEFORELAST" ? FindLastNoCase(text, marker) : FindNoCase(text, marker);
        if (at != npos) return std::string(text.substr(at));
    } else if (upperMode == "AFTER" || upperMode == "AFTERLAST" || upperMode == "AFTERFIRST") {
        const size_t at =
            upperMode == "AFTERFIRST" ? FindNoCase(text, marker) : FindLastNoCase(text, marker);
        if (at != npos) return std::string(text.substr(0, at + marker.size()));
    }
    return std::string(text);
}

// Takes the value after the first "=" that follows the name, so spaces around the "=" do no harm.
// From a href="x.html" class=b the name href gives x.html. An empty result stands both for a
// missing attribute and for an empty value.
std::string TagAttribute(std::string_view name, std::string_view tagText) {
    const size_t at = FindNoCase(tagText, name);
    if (name.empty() || at == npos) return {};
    std::string_view rest = tagText.substr(at + name.size());
    const size_t equals = rest.find('=');
    if (equals == npos) return {};
    rest.remove_prefix(equals + 1);
    while (rest.size() > 1 && rest[0] == ' ') rest.remove_prefix(1);
    char terminator = ' ';
    if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) {
        // A quoted value ends at the same kind of quote that opened it, so it may hold spaces and
        // the other quote; an unquoted one ends at the next space.
        terminator = rest[0];
        rest.remove_prefix(1);
    }
    // No end found: the value is not taken, even an unquoted one that ends
    // the tag.
    const size_t end = rest.find(terminator);
    if (end == npos) return {};
    return std::string(rest.substr(0, end));
}

// One pass over the text that collects what stands between "<" and ">" and acts when the tag
// closes. Each find becomes an entry made of a kind letter, a space and the value, the layout
// GetTag relies on. New entries are added behind those already in the list. Only the first letter
// of kind counts, in either case, and an empty kind means all kinds.
void ProcessTags(std::string_view text, std::string_view kind, TagList& tags) {
    const char mode = kind.empty() ? '*' : ToLowerAscii(kind[0]);
    const bool links = mode == '*' || mode == 'a';
    const bool images = mode == '*' || mode == 'i';
    const bool applets = mode == '*' || mode == 'j';
    const bool objects = mode == '*' || mode == 'e' || mode == 'o';

    bool inTag = false;
    size_t tagStart = 0;
    std::string tagText;
    bool inApplet = false;
    size_t appletStart = 0;
    bool inObject = false;
    size_t objectStart = 0;
    std::string embedAddress;

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inTag) {
            if (c == '<') {
                inTag = true;
                tagStart = i;
                tagText.clear();
            }
            continue;
        }
        if (c != '>') {
            tagText += c;
            continue;
        }
        inTag = false;
        // Short tags (<b>, <br>, <td>...) never carry anything wanted.
        if (tagText.size() <= 6) continue;

        if (links && StartsWithNoCase(tagText, "A ")) {
            std::string value = TagAttribute("href", tagText);
            if (!value.empty()) tags.entries.push_back("a " + value);
        }
        if (images && StartsWithNoCase(tagText, "IMG ")) {
            std::string value = TagAttribute("src", tagText);
            if (!value.empty()) tags.entries.push_back("i " + value);
        }
        if (applets) {
            if (StartsWithNoCase(tagText, "APPLET ")) {
                inApplet = true;
                appletStart = tagStart;
            } else if (inApplet && StartsWithNoCase(tagText, "/APPLET")) {
                inApplet = false;
                // The entry holds the page text from the "<" of the opening tag through the ">" of
                // the closing one, hence the + 1.
                tags.entries.push_back("j " +
                                       std::string(text.substr(appletStart, i + 1 - appletStart)));
            }
        }
        if (objects) {
            if (StartsWithNoCase(tagText, "OBJECT")) {
                inObject = true;
                objectStart = tagStart;
                // Without this, an object that has no EMBED would take over the address of the one
                // before it.
                embedAddress.clear();
            } else if (inObject && StartsWithNoCase(tagText, "EMBED ")) {
                embedAddress = TagAttribute("src", tagText);
            } else if (inObject && StartsWithNoCase(tagText, "/OBJEC")) {
                inObject = false;
                // An object is recorded only when an EMBED inside it gave an address. The address
                // goes first, then the whole object with each occurrence of that address replaced
                // by %EMBED%, so a different address can be put in its place later.
                if (!embedAddress.empty()) {
                    const std::string_view page = text.substr(objectStart, i + 1 - objectStart);
                    tags.entries.push_back("e " + embedAddress + " " +
                                           ReplaceAll(page, embedAddress, "%EMBED%"));
                }
            }
        }
    }
    // The count covers the whole list, older entries included, and clearing the kind and position
    // makes the next GetTag start at the first entry.
    tags.tagCount = static_cast<int>(tags.entries.size());
    tags.tagKind = 0;
    tags.tagPosition = 0;
}

// Each call returns the next entry of the kind and moves the cursor past it, so repeated calls
// walk the list; asking for another kind starts again from the top. Once nothing is left the
// cursor stays put, and further calls for that kind keep returning an empty string.
std::string GetTag(TagList& tags, std::string_view kind) {
    if (kind.empty()) throw std::invalid_argument("get_tag needs a kind");
    const char letter = kind[0];
    if (letter != tags.tagKind) {
        tags.tagPosition = 0;
        tags.tagKind = letter;
    }
    // The count and position are fields of the caller's list, so both are held within the entries
    // that really exist before they are used as an index.
    const int end = std::min(tags.tagCount, static_cast<int>(tags.entries.size()));
    for (int i = std::max(tags.tagPosition, 0); i < end; ++i) {
        const std::string& entry = tags.entries[static_cast<size_t>(i)];
        if (!entry.empty() && entry[0] == letter) {
            tags.tagPosition = i + 1;
            // Skips the kind letter and the space: "a x.html" returns "x.html".
            return entry.size() > 2 ? entry.substr(2) : std::string();
        }
    }
    return {};
}

namespace {

// The reference resolved against an absolute base as RFC 3986 does it
// ("//host/x", "?q", "#f", dot segments anywhere); nothing when libcurl
// does not take the base as an absolute address or the result.
std::optional<std::string> ResolveReference(std::string_view address, std::string_view base) {
    // The unique_ptr frees the handle on every way out, including the early returns.
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url) return std::nullopt;
    const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;
    // The order matters: the base is set first, and setting a second address on the same handle
    // makes libcurl resolve it against the first. The std::string copies supply the terminating
    // zero that a view does not guarantee.
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(base).c_str(), flags) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), flags) != CURLUE_OK)
        return std::nullopt;
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    // The text was allocated by libcurl and has to go back through curl_free, after it has been
    // copied.
    curl_free(text);
    return out;
}

}  // namespace

// Tries the standard resolution first and joins by hand for dot names, for bases without a scheme
// and for whatever ResolveReference turns down. An address that already begins with "http" is
// returned as it is, and an empty one throws.
std::string CombineUrl(std::string_view address, std::string_view base) {
    if (address.empty()) throw std::invalid_argument("combine_url needs an address");
    if (StartsWithNoCase(address, "HTTP")) return std::string(address);
    // A leading dot of a name (".x.gif") is dropped, as scripts have always
    // seen it; every other reference on an absolute base resolves as
    // browsers do.
    const bool dotName = address[0] == '.' && !address.starts_with("./") &&
                         !address.starts_with("../") && address != "." && address != "..";
    const size_t scheme = base.find("://");
    if (!dotName && scheme != npos && scheme > 0) {
        // The libcurl we build on drops the page's name before a bare
        // fragment, so the two same-document forms are taken here.
        if (address[0] == '#')
            return std::string(base.substr(0, base.find('#'))) + std::string(address);
        if (address[0] == '?')
            return std::string(base.substr(0, base.find_first_of("?#"))) + std::string(address);
        if (std::optional<std::string> resolved = ResolveReference(address, base))
            return *std::move(resolved);
    }

    // Where the path of the base begins: the first "/" after its "//" (after
    // its first character when it has none); npos when the base is only a
    // scheme and host.
    const size_t slashes = base.find("//");
    const size_t searchFrom = slashes == npos ? 1 : slashes + 2;
    const size_t pathStart = searchFrom < base.size() ? base.find('/', searchFrom) : npos;

    if (address[0] == '/') {
        const std::string_view host = pathStart == npos ? base : base.substr(0, pathStart);
        return std::string(host) + std::string(address);
    }

    // Cuts at the last "/", but never into the "//" of the scheme: a base
    // without a path, or "../" past the top of the site, stays at the host.
    const size_t hostEnd = slashes == npos ? 0 : (pathStart == npos ? base.size() : pathStart);
    auto cutAtLastSlash = [hostEnd](std::string_view text) {
        const size_t slash = text.rfind('/');
        if (slash == npos) return std::string_view();
        if (slash < hostEnd) return text;
        return text.substr(0, slash);
    };
    std::string_view folder = cutAtLastSlash(base);
    std::string_view rest = address;
    while (!rest.empty() && rest[0] == '.') {
        if (rest.starts_with("./")) {
            rest.remove_prefix(2);
        } else if (rest.starts_with("..")) {
            // The address may end in a bare "..", which is only two characters, and remove_prefix
            // must not go past the end.
            rest.remove_prefix(std::min<size_t>(3, rest.size()));
            folder = cutAtLastSlash(folder);
        } else {
            rest.remove_prefix(1);
        }
    }
    return std::string(folder) + "/" + std::string(rest);
}

// Substr("abcdef", 2, 3) gives "bcd". A count of zero or less means everything to the end, a count
// that is too large stops at the end, and a start outside the text gives an empty string.
std::string Substr(std::string_view text, int32_t start, int32_t count) {
    const int64_t length = static_cast<int64_t>(text.size());
    if (start < 1 || start > length) return {};
    const size_t take = count <= 0 ? text.size() : static_cast<size_t>(count);
    return std::string(text.substr(static_cast<size_t>(start) - 1, take));
}

// Returns the position counted from 1, so 0 is free to mean not found: "l" in "hello" gives 3. The
// search is case-sensitive.
int32_t StrPos(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return 0;
    const size_t at = text.find(pattern);
    return at == npos ? 0 : static_cast<int32_t>(at + 1);
}

// Only a flag of exactly 1 ignores case; every other value replaces exact matches.
std::string StrReplace(std::string_view text, std::string_view oldText, std::string_view newText,
                       int32_t flag, const ReplaceMeter* meter) {
    return flag == 1 ? ReplaceAllNoCase(text, oldText, newText, meter)
                     : ReplaceAll(text, oldText, newText, meter);
}

int32_t StrToInt(std::string_view text) {
    return ParseInt(text, 0);
}

// The format comes from a script, so it never reaches snprintf itself. The one conversion in it is
// parsed and rebuilt from permitted parts, and the text around it is added afterwards: "p%03d.gif"
// with 7 gives "p007.gif". A format with no conversion, with two, or with one outside "diuxXo"
// comes back exactly as it was given, "%%" included.
std::string FormatCounter(std::string_view format, int32_t value) {
    std::string unchanged(format);
    std::string before;
    std::string after;
    std::string* out = &before;
    std::string spec;
    char conversion = 0;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            *out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            *out += '%';
            i += 2;
            continue;
        }
        if (conversion != 0) return unchanged;  // a second conversion
        ++i;
        std::string flags;
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != npos) {
            // Each flag is kept once, so repeated flags cannot make the rebuilt specification
            // grow.
            if (flags.find(format[i]) == std::string::npos) flags += format[i];
            ++i;
        }
        const int width = ReadCappedNumber(format, i);
        // -1 marks a missing precision, which differs from ".0" or a lone ".": with precision 0,
        // printf writes no digits for the value 0.
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = ReadCappedNumber(format, i);
        }
        if (i >= format.size() || std::string_view("diuxXo").find(format[i]) == npos)
            return unchanged;
        conversion = format[i++];
        // "#" means nothing for decimal conversions (and is not defined there).
        if (conversion == 'd' || conversion == 'i' || conversion == 'u')
            flags.erase(std::remove(flags.begin(), flags.end(), '#'), flags.end());
        spec = "%" + flags;
        if (width > 0) spec += std::to_string(width);
        if (precision >= 0) spec += "." + std::to_string(precision);
        spec += conversion;
        // Literal text from here on belongs behind the number.
        out = &after;
    }
    if (conversion == 0) return unchanged;

    // Width and precision are at most 255 each, so the number with its sign or prefix fits with
    // room to spare.
    char buffer[2 * kMaxFieldWidth + 32];
    int written = 0;
    if (conversion == 'd' || conversion == 'i')
        written = std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<int>(value));
    else
        written = std::snprintf(buffer, sizeof buffer, spec.c_str(),
                                static_cast<unsigned>(static_cast<uint32_t>(value)));
    if (written < 0) return unchanged;
    return before + std::string(buffer, std::min<size_t>(written, sizeof buffer - 1)) + after;
}

int32_t CheckBit(int32_t value, int32_t n) {
    const int32_t masked = static_cast<int32_t>(static_cast<uint32_t>(value) & BitMask(n));
    return masked > 0 ? 1 : 0;
}

// Sets bit n and keeps the others: SetBit(4, 1) gives 5. Setting bit 32 makes the result negative,
// as that is the sign bit.
int32_t SetBit(int32_t value, int32_t n) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) | BitMask(n));
}

}  // namespace pw
