// SPDX-License-Identifier: GPL-3.0-or-later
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

// The encoding a page or feed is read in: its byte order mark (or the zero
// bytes of UTF-16/32 around a leading "<"); else its own label (the XML
// declaration's encoding, a page's first <meta> charset in its first 4 KiB)
// and the answer's charset, whichever the bytes decode under without error,
// the own label on a tie; else UTF-8 when the bytes are UTF-8, else
// windows-1252. Latin-1 and ASCII labels read as windows-1252, and the other
// labels browsers widen (Shift_JIS, GB2312, EUC-KR, ISO-8859-9, TIS-620) are
// widened the same. Lower case; empty for kind Other.
std::string DetectEncoding(FetchedKind kind, std::string_view contentType, std::string_view body);

struct Utf8Conversion {
    bool converted = false;  // the body was rewritten
    std::string from;        // the encoding it was read in
    std::string note;        // a label that was not used, and why; empty when none
};

// Makes a fetched page or feed valid UTF-8 (iconv), read in the encoding
// DetectEncoding picks, and makes its own declaration (the XML declaration's
// encoding, the page's meta charset) say UTF-8; a page that had no meta gets
// one in its head. Valid UTF-8 whose labels agree keeps every byte, and so
// does everything of kind Other. A byte the encoding does not know becomes
// U+FFFD.
Utf8Conversion ConvertToUtf8(FetchedKind kind, std::string_view contentType, std::string& body);

// Plain iconv from `encoding` to UTF-8; invalid input becomes U+FFFD. False
// (and `out` untouched) when iconv does not know the encoding.
bool IconvToUtf8(std::string_view encoding, std::string_view in, std::string& out);

}  // namespace pw
