#pragma once

#include <string>
#include <string_view>

namespace pw {

// What a fetched body is, for the text conversion: only pages and feeds are
// ever converted; pictures and other downloads keep their bytes.
enum class FetchedKind { Other, Html, Xml };

// The kind from the answer's Content-Type; when that names no markup type,
// from how the body begins (a byte order mark or "<" followed by "?xml",
// "rss", "feed", "rdf:RDF", "!doctype html" or "html"), but only for a
// missing type, text/plain, or any type when `feed` (a feed bookmark, whose
// servers name all sorts). Pictures, sound, video, fonts and bodies with a
// zero byte in their first KiB (but no UTF-16/32 layout) are always Other.
FetchedKind KindOfFetched(std::string_view contentType, std::string_view body, bool feed);

// The charset parameter of a Content-Type value, lower case; empty when none.
std::string ContentTypeCharset(std::string_view contentType);

// The encoding a page or feed is written in: its byte order mark, else the
// answer's charset, else (feeds) the zero-byte pattern of "<?" and the XML
// declaration's encoding, else (pages) the <meta charset> or http-equiv
// Content-Type in its first 4 KiB. Lower case; empty when nothing says.
std::string DetectEncoding(FetchedKind kind, std::string_view contentType, std::string_view body);

struct Utf8Conversion {
    bool converted = false;  // the body was rewritten as UTF-8
    std::string from;        // the encoding it was read in
    std::string error;       // why it was left as it was; empty when fine
};

// Converts a fetched page or feed to UTF-8 (iconv) when it is written in
// another encoding, and makes its own declaration (the XML declaration's
// encoding, the page's meta charset) say UTF-8. UTF-8 and ASCII bodies, and
// everything of kind Other, keep every byte. A byte the encoding does not
// know becomes U+FFFD; an encoding iconv does not know leaves the body as it
// was, with the reason in `error`.
Utf8Conversion ConvertToUtf8(FetchedKind kind, std::string_view contentType, std::string& body);

// Plain iconv from `encoding` to UTF-8; invalid input becomes U+FFFD. False
// (and `out` untouched) when iconv does not know the encoding.
bool IconvToUtf8(std::string_view encoding, std::string_view in, std::string& out);

}  // namespace pw
