// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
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

// The name a charset label is read under. Latin-1 and ASCII labels read as
// windows-1252 (its 0x80-0x9F are printable, and that is what such servers
// mean), and the other labels browsers widen are widened the same way.
std::string CanonicalLabel(std::string label) {
    label = Lower(Trim(label));
    static const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> kAliases =
        {
            {{"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "cp819", "ibm819",
              "iso-ir-100", "us-ascii", "ascii", "ansi_x3.4-1968", "x-cp1252", "cp1252"},
             "windows-1252"},
            {{"utf8", "unicode-1-1-utf-8"}, "utf-8"},
            {{"shift_jis", "shift-jis", "sjis", "x-sjis", "ms_kanji", "csshiftjis", "windows-31j",
              "ms932"},
             "cp932"},
            {{"gb2312", "gb_2312", "gb_2312-80", "csgb2312", "x-gbk", "chinese"}, "gbk"},
            {{"euc-kr", "ks_c_5601-1987", "csksc56011987"}, "cp949"},
            {{"iso-8859-9", "latin5", "l5"}, "windows-1254"},
            {{"tis-620", "iso-8859-11"}, "cp874"},
        };
    for (const auto& [names, canonical] : kAliases) {
        if (std::find(names.begin(), names.end(), label) != names.end())
            return std::string(canonical);
    }
    return label;
}

bool IsWideLabel(const std::string& label) {
    return label.rfind("utf-16", 0) == 0 || label.rfind("utf-32", 0) == 0 ||
           label.rfind("ucs", 0) == 0;
}

// One converter per charset and thread: a run reads many feeds in the same
// few charsets, and iconv_open loads tables each time.
class ConverterCache {
  public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() {
        for (auto& [name, cd] : converters_) iconv_close(cd);
    }
    // Null when iconv does not know the charset.
    iconv_t Get(const std::string& charset) {
        for (auto& [name, cd] : converters_) {
            if (name == charset) {
                iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
                return cd;
            }
        }
        iconv_t cd = iconv_open("UTF-8", charset.c_str());
        // iconv_open says failure with the value (iconv_t)-1.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
        if (converters_.size() >= kMaxConverters) {
            iconv_close(converters_.front().second);
            converters_.erase(converters_.begin());
        }
        converters_.emplace_back(charset, cd);
        return cd;
    }

  private:
    static constexpr size_t kMaxConverters = 16;
    std::vector<std::pair<std::string, iconv_t>> converters_;
};

enum class Decoded { Clean, Replaced, Unknown };

// Whether `in` is well-formed UTF-8: no overlong form, no surrogate,
// nothing past U+10FFFF, nothing cut off. What this accepts iconv reads
// unchanged.
bool IsWellFormedUtf8(std::string_view in) {
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const unsigned char* end = p + in.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80;  // the second byte's range
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - p) < length || p[1] < low || p[1] > high) return false;
        for (size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += length;
    }
    return true;
}

// `in` read as `charset` into UTF-8 in `out`; a byte sequence the charset
// does not have (or one cut off at the end) becomes U+FFFD.
Decoded Decode(const std::string& charset, std::string_view in, std::string& out) {
    // Most feeds are UTF-8 already: checked here, they need no pass through
    // iconv.
    if (charset == "utf-8" && IsWellFormedUtf8(in)) {
        out.assign(in);
        return Decoded::Clean;
    }
    thread_local ConverterCache cache;
    iconv_t cd = cache.Get(charset);
    if (cd == nullptr) return Decoded::Unknown;
    Decoded state = Decoded::Clean;
    std::string result;
    result.reserve(in.size() + in.size() / 2);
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
        result.append(kReplacement);
        state = Decoded::Replaced;
        if (error == EINVAL) {
            inLeft = 0;
        } else {
            ++inPtr;
            --inLeft;
        }
    }
    out = std::move(result);
    return state;
}

// The label the document names itself: the XML declaration's encoding (an
// XML document that names none is UTF-8), or a page's first meta charset.
std::string OwnLabel(FetchedKind kind, std::string_view body) {
    if (kind == FetchedKind::Xml) {
        const std::string lower = Lower(body.substr(0, kProbeUnits));
        const Span span = XmlDeclarationEncoding(lower);
        return span.Found() ? lower.substr(span.begin, span.end - span.begin)
                            : std::string("utf-8");
    }
    const std::string lower = Lower(body.substr(0, kMetaScanBytes + 256));
    const std::vector<Span> metas = MetaCharsets(lower);
    return metas.empty() ? std::string()
                         : lower.substr(metas[0].begin, metas[0].end - metas[0].begin);
}

struct Choice {
    std::string encoding;  // what the body is read as
    std::string text;      // the body read so, as UTF-8
    std::string note;      // a label that was not used, and why
};

// Which encoding the body is read in, by the order of evidence: a byte order
// mark (or the zero bytes of UTF-16/32); then the document's own label and
// the answer's charset, the first under which the bytes decode without error
// winning (the document's own first: servers add wrong default charsets far
// more often than feeds declare wrong ones); with no label that fits, UTF-8
// when the bytes are UTF-8, else windows-1252.
Choice Choose(FetchedKind kind, std::string_view contentType, std::string_view body) {
    Choice choice;
    const Layout layout = LayoutOf(body);
    if (!layout.encoding.empty()) {
        choice.encoding = layout.encoding;
        Decode(layout.encoding, body.substr(layout.markLength), choice.text);
        return choice;
    }
    std::vector<std::pair<std::string, std::string>> labels;  // as given, as read
    for (std::string given : {OwnLabel(kind, body), ContentTypeCharset(contentType)}) {
        if (given.empty()) continue;
        std::string canonical = CanonicalLabel(given);
        const bool known = std::any_of(labels.begin(), labels.end(),
                                       [&](const auto& l) { return l.second == canonical; });
        if (!known) labels.emplace_back(std::move(given), std::move(canonical));
    }
    for (const auto& [given, canonical] : labels) {
        Decoded decoded = Decoded::Unknown;
        // Bytes said to be UTF-16/32 are not: reading them so would wreck them.
        if (!IsWideLabel(canonical)) decoded = Decode(canonical, body, choice.text);
        if (decoded == Decoded::Clean) {
            choice.encoding = canonical;
            return choice;
        }
        if (!choice.note.empty()) choice.note += "; ";
        choice.note += "\"" + given + "\" " +
                       (decoded == Decoded::Unknown ? std::string("is not a known charset here")
                                                    : std::string("does not fit the bytes"));
    }
    choice.encoding = "utf-8";
    if (Decode(choice.encoding, body, choice.text) != Decoded::Clean) {
        choice.encoding = "windows-1252";
        Decode(choice.encoding, body, choice.text);
    }
    if (!choice.note.empty()) choice.note += "; read as " + choice.encoding;
    return choice;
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
    return Choose(kind, contentType, body).encoding;
}

bool IconvToUtf8(std::string_view encoding, std::string_view in, std::string& out) {
    std::string result;
    if (Decode(std::string(encoding), in, result) == Decoded::Unknown) return false;
    out = std::move(result);
    return true;
}

Utf8Conversion ConvertToUtf8(FetchedKind kind, std::string_view contentType, std::string& body) {
    Utf8Conversion result;
    if (kind == FetchedKind::Other) return result;
    Choice choice = Choose(kind, contentType, body);
    result.from = choice.encoding;
    result.note = std::move(choice.note);
    std::string text = std::move(choice.text);
    // The text now says what it is: its own declaration follows it.
    const std::string lower = Lower(std::string_view(text).substr(0, kMetaScanBytes + 256));
    auto namesUtf8 = [&lower](Span span) {
        return CanonicalLabel(lower.substr(span.begin, span.end - span.begin)) == "utf-8";
    };
    if (kind == FetchedKind::Xml) {
        const Span span = XmlDeclarationEncoding(lower);
        if (span.Found() && !namesUtf8(span)) ReplaceSpan(text, span, "UTF-8");
    } else {
        const std::vector<Span> metas = MetaCharsets(lower);
        // From the last, so the earlier spans stay where they are.
        for (auto it = metas.rbegin(); it != metas.rend(); ++it) {
            if (!namesUtf8(*it)) ReplaceSpan(text, *it, "utf-8");
        }
        if (metas.empty() && choice.encoding != "utf-8") {
            // Only the answer's header said it: a saved page says it itself,
            // in its head (a page without one is left as it is).
            std::string declared = DeclareUtf8(text);
            if (declared.rfind("<meta charset=", 0) != 0) text = std::move(declared);
        }
    }
    // A UTF-8 body read whole keeps its mark, as it came.
    if (LayoutOf(body).markLength == 3 && text == std::string_view(body).substr(3)) return result;
    result.converted = text != body;
    if (result.converted) body = std::move(text);
    return result;
}

}  // namespace pw
