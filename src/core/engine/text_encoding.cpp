#include "core/engine/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "core/base/text.h"

namespace pw {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// How far into a page its meta charset is looked for.
constexpr size_t kMetaScanBytes = 4096;
// How much of a body's start the kind and the XML declaration are read from.
constexpr size_t kProbeUnits = 1024;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

// The media type of a Content-Type value, lower case, without parameters.
std::string MediaType(std::string_view contentType) {
    return Lower(Trim(std::string(contentType.substr(0, contentType.find(';')))));
}

// How the code units of a body are laid out, from its first bytes: a byte
// order mark, or the zero bytes around a leading "<" (a feed without mark).
struct Layout {
    std::string encoding;  // empty: bytes, read as they are
    size_t markLength = 0;
    int width = 1;
    bool bigEndian = false;
};

Layout LayoutOf(std::string_view body) {
    auto starts = [&body](std::string_view bytes) {
        return body.size() >= bytes.size() && body.substr(0, bytes.size()) == bytes;
    };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) return {"utf-8", 3, 1, false};
    if (starts("\xFF\xFE\0\0"sv)) return {"utf-32le", 4, 4, false};
    if (starts("\0\0\xFE\xFF"sv)) return {"utf-32be", 4, 4, true};
    if (starts("\xFF\xFE"sv)) return {"utf-16le", 2, 2, false};
    if (starts("\xFE\xFF"sv)) return {"utf-16be", 2, 2, true};
    if (starts("\0\0\0<"sv)) return {"utf-32be", 0, 4, true};
    if (starts("<\0\0\0"sv)) return {"utf-32le", 0, 4, false};
    if (starts("\0<"sv)) return {"utf-16be", 0, 2, true};
    if (starts("<\0"sv)) return {"utf-16le", 0, 2, false};
    return {};
}

// The body's start as ASCII: every code unit above 127 becomes "?", so the
// markup at the start reads the same whatever the layout.
std::string AsciiProbe(std::string_view body, const Layout& layout) {
    std::string probe;
    const size_t w = static_cast<size_t>(layout.width);
    for (size_t at = layout.markLength; at + w <= body.size() && probe.size() < kProbeUnits;
         at += w) {
        uint32_t unit = 0;
        for (size_t i = 0; i < w; ++i) {
            const auto byte =
                static_cast<unsigned char>(body[at + (layout.bigEndian ? i : w - 1 - i)]);
            unit = (unit << 8) | byte;
        }
        probe.push_back(unit < 128 ? static_cast<char>(unit) : '?');
    }
    return probe;
}

// The markup a probe starts with, after blanks.
FetchedKind SniffKind(const std::string& probe) {
    size_t at = 0;
    while (at < probe.size() && IsSpace(probe[at])) ++at;
    if (at >= probe.size() || probe[at] != '<') return FetchedKind::Other;
    const std::string rest = Lower(std::string_view(probe).substr(at + 1, 20));
    for (std::string_view xml : {"?xml", "rss", "feed", "rdf:rdf"}) {
        if (rest.rfind(xml, 0) == 0) return FetchedKind::Xml;
    }
    for (std::string_view html : {"!doctype html", "html"}) {
        if (rest.rfind(html, 0) == 0) return FetchedKind::Html;
    }
    return FetchedKind::Other;
}

// The [begin, end) of the value of `name`="value" (or 'value', or a bare
// token) inside `text`, searched from `from` within `[from, limit)`.
struct Span {
    size_t begin = std::string::npos;
    size_t end = std::string::npos;
    bool Found() const { return begin != std::string::npos; }
};

Span ValueAfter(const std::string& lowerText, std::string_view name, size_t from, size_t limit) {
    for (size_t at = lowerText.find(name, from); at != std::string::npos && at < limit;
         at = lowerText.find(name, at + 1)) {
        size_t p = at + name.size();
        while (p < limit && IsSpace(lowerText[p])) ++p;
        if (p >= limit || lowerText[p] != '=') continue;
        ++p;
        while (p < limit && IsSpace(lowerText[p])) ++p;
        if (p < limit && (lowerText[p] == '"' || lowerText[p] == '\'')) ++p;
        size_t end = p;
        while (end < limit && IsLabelChar(lowerText[end])) ++end;
        if (end > p) return {p, end};
    }
    return {};
}

// The encoding of the XML declaration at the start of `text`.
Span XmlDeclarationEncoding(const std::string& lowerText) {
    size_t at = 0;
    while (at < lowerText.size() && IsSpace(lowerText[at])) ++at;
    if (lowerText.compare(at, 5, "<?xml") != 0) return {};
    const size_t end = lowerText.find("?>", at);
    if (end == std::string::npos) return {};
    return ValueAfter(lowerText, "encoding", at, end);
}

// Every charset named by a <meta> tag in the first bytes of a page.
std::vector<Span> MetaCharsets(const std::string& lowerText) {
    std::vector<Span> spans;
    const size_t scan = std::min(lowerText.size(), kMetaScanBytes);
    for (size_t at = lowerText.find("<meta", 0); at != std::string::npos && at < scan;
         at = lowerText.find("<meta", at + 1)) {
        size_t end = lowerText.find('>', at);
        if (end == std::string::npos) end = lowerText.size();
        // Covers <meta charset=x> and content="text/html; charset=x".
        const Span span = ValueAfter(lowerText, "charset", at, end);
        if (span.Found()) spans.push_back(span);
    }
    return spans;
}

bool IsUtf8OrAscii(const std::string& label) {
    return label.empty() || label == "utf-8" || label == "utf8" || label == "us-ascii" ||
           label == "ascii";
}

// What iconv is asked to read a label as. Pages follow the browsers, which
// read Latin-1 labels as windows-1252 (its 0x80-0x9F are printable).
std::string IconvName(FetchedKind kind, const std::string& label) {
    if (kind == FetchedKind::Html &&
        (label == "iso-8859-1" || label == "iso8859-1" || label == "latin1" || label == "l1"))
        return "WINDOWS-1252";
    return label;
}

void ReplaceSpan(std::string& text, Span span, std::string_view with) {
    text.replace(span.begin, span.end - span.begin, with);
}

}  // namespace

std::string ContentTypeCharset(std::string_view contentType) {
    const std::string lower = Lower(contentType);
    const size_t semicolon = lower.find(';');
    if (semicolon == std::string::npos) return {};
    const Span span = ValueAfter(lower, "charset", semicolon, lower.size());
    return span.Found() ? lower.substr(span.begin, span.end - span.begin) : std::string();
}

FetchedKind KindOfFetched(std::string_view contentType, std::string_view body, bool feed) {
    const std::string media = MediaType(contentType);
    for (std::string_view never : {"image/", "audio/", "video/", "font/"}) {
        if (media.rfind(never, 0) == 0) return FetchedKind::Other;
    }
    const Layout layout = LayoutOf(body);
    // Text in bytes has no zero byte; pictures and archives do at once.
    if (layout.encoding.empty() && body.substr(0, kProbeUnits).find('\0') != std::string_view::npos)
        return FetchedKind::Other;
    if (media == "text/html" || media == "application/xhtml+xml") return FetchedKind::Html;
    if (media == "text/xml" || media == "application/xml" ||
        (media.size() > 4 && media.compare(media.size() - 4, 4, "+xml") == 0))
        return FetchedKind::Xml;
    // No markup type named: only a body that plainly starts as markup.
    if (media.empty() || media == "text/plain" || feed) return SniffKind(AsciiProbe(body, layout));
    return FetchedKind::Other;
}

std::string DetectEncoding(FetchedKind kind, std::string_view contentType, std::string_view body) {
    if (kind == FetchedKind::Other) return {};
    const Layout layout = LayoutOf(body);
    if (layout.markLength > 0) return layout.encoding;
    if (!layout.encoding.empty()) return layout.encoding;  // the zero bytes tell
    std::string label = ContentTypeCharset(contentType);
    if (!label.empty()) return label;
    if (kind == FetchedKind::Xml) {
        const std::string lower = Lower(body.substr(0, kProbeUnits));
        const Span span = XmlDeclarationEncoding(lower);
        return span.Found() ? lower.substr(span.begin, span.end - span.begin) : std::string();
    }
    const std::string lower = Lower(body.substr(0, kMetaScanBytes + 256));
    const std::vector<Span> metas = MetaCharsets(lower);
    return metas.empty() ? std::string()
                         : lower.substr(metas[0].begin, metas[0].end - metas[0].begin);
}

bool IconvToUtf8(std::string_view encoding, std::string_view in, std::string& out) {
    const std::string from(encoding);
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    // iconv_open says failure with the value (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;  // NOLINT(performance-no-int-to-ptr)
    std::string result;
    std::string chunk(64 * 1024, '\0');
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    bool flushed = false;
    while (!flushed) {
        char* outPtr = chunk.data();
        size_t outLeft = chunk.size();
        // A null input flushes the converter's state at the end.
        const size_t rc = inLeft > 0 ? iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft)
                                     : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        const int error = errno;
        result.append(chunk.data(), chunk.size() - outLeft);
        if (rc != static_cast<size_t>(-1)) {
            if (inLeft == 0) flushed = true;
            continue;
        }
        if (error == E2BIG) continue;
        // A byte sequence the encoding does not have, or one cut off at the
        // end: mark it and go on after it.
        result.append(kReplacement);
        if (error == EINVAL) {
            inLeft = 0;
        } else {
            ++inPtr;
            --inLeft;
        }
    }
    iconv_close(cd);
    out = std::move(result);
    return true;
}

Utf8Conversion ConvertToUtf8(FetchedKind kind, std::string_view contentType, std::string& body) {
    Utf8Conversion result;
    if (kind == FetchedKind::Other) return result;
    const std::string label = DetectEncoding(kind, contentType, body);
    result.from = label;
    if (IsUtf8OrAscii(label)) return result;

    const Layout layout = LayoutOf(body);
    const bool wide = label.rfind("utf-16", 0) == 0 || label.rfind("utf-32", 0) == 0 ||
                      label.rfind("ucs", 0) == 0;
    if (wide && layout.encoding.empty()) {
        // Said to be UTF-16/32 but written in bytes: reading it so would
        // wreck it.
        result.error = "declared as " + label + " but not written so";
        return result;
    }
    std::string converted;
    if (!IconvToUtf8(IconvName(kind, label), std::string_view(body).substr(layout.markLength),
                     converted)) {
        result.error = "unknown encoding \"" + label + "\"";
        return result;
    }
    // The text now says what it is: its own declaration follows it.
    const std::string lower = Lower(std::string_view(converted).substr(0, kMetaScanBytes + 256));
    if (kind == FetchedKind::Xml) {
        const Span span = XmlDeclarationEncoding(lower);
        if (span.Found()) ReplaceSpan(converted, span, "UTF-8");
    } else {
        const std::vector<Span> metas = MetaCharsets(lower);
        // From the last, so the earlier spans stay where they are.
        for (auto it = metas.rbegin(); it != metas.rend(); ++it)
            ReplaceSpan(converted, *it, "utf-8");
        if (metas.empty()) {
            // Only the answer's header said it: a saved page says it itself,
            // in its head (a page without one is left as it is).
            std::string declared = DeclareUtf8(converted);
            if (declared.rfind("<meta charset=", 0) != 0) converted = std::move(declared);
        }
    }
    body = std::move(converted);
    result.converted = true;
    return result;
}

}  // namespace pw
