// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/feeds/feed_parser.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlsave.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <memory>

#include "core/base/text.h"

namespace pw {

namespace {

// Elements are told apart by these namespace addresses, compared exactly, and not by the prefix a
// feed chose. Atom's own elements are matched by name alone in ParseFeed and AtomEntry, which lets
// 0.3 and 1.0, with their different namespaces, share one path.
constexpr const char* kAtom10 = "http://www.w3.org/2005/Atom";
constexpr const char* kContentNs = "http://purl.org/rss/1.0/modules/content/";
constexpr const char* kDcNs = "http://purl.org/dc/elements/1.1/";
constexpr const char* kMediaNs = "http://search.yahoo.com/mrss/";

// Strings that libxml2 hands over must go back through xmlFree; XmlString does so on every way out
// of a function.
struct XmlFree {
    void operator()(xmlChar* p) const { xmlFree(p); }
};
using XmlString = std::unique_ptr<xmlChar, XmlFree>;

// Null becomes an empty string, so callers test for empty and need not tell a missing value from a
// blank one. The text is copied, so the source may be freed afterwards.
std::string Str(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// libxml2 keeps a declared prefix apart from the name, so rdf:RDF is seen here as "RDF". Case
// counts.
std::string Name(const xmlNode* node) {
    return Str(node->name);
}

std::string NsOf(const xmlNode* node) {
    return node->ns ? Str(node->ns->href) : std::string();
}

bool Is(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && Name(node) == name;
}

bool IsIn(const xmlNode* node, const char* name, const char* ns) {
    return Is(node, name) && NsOf(node) == ns;
}

// Elements of RSS itself have no namespace, or RSS 1.0's or 0.90's (as the
// default namespace or with a prefix): anything but the modules we know.
bool IsPlain(const xmlNode* node, const char* name) {
    if (!Is(node, name)) return false;
    const std::string ns = NsOf(node);
    // rfind with position 0 can match only at the very start: it gives 0 for an address that
    // begins so, and npos, which counts as true, for any other. The last term therefore shuts out
    // every namespace under that Dublin Core prefix.
    return ns != kContentNs && ns != kDcNs && ns != kMediaNs && ns.rfind("http://purl.org/dc/", 0);
}

std::string TextOf(const xmlNode* node) {
    // Collects the text of all descendants, with entities already replaced. Escaped HTML in a feed
    // thus comes out as HTML markup, one level of escaping removed.
    XmlString text(xmlNodeGetContent(node));
    return Trim(Str(text.get()));
}

std::string Attr(const xmlNode* node, const char* name) {
    // xmlGetProp looks past the attribute's namespace, which is how RssItem finds rdf:about under
    // "about". A missing attribute gives an empty string.
    XmlString value(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
    return Trim(Str(value.get()));
}

// The address against the node's xml:base (which libxml2 resolves through its
// ancestors), then the document's own address.
std::string Resolve(const xmlNode* node, const std::string& url, std::string_view baseUrl) {
    // An empty address must stay empty: resolved, it would turn into the base itself and callers
    // would take it for a real link.
    if (url.empty()) return url;
    // With no xml:base around the node this gives the address the document was read under, which
    // ParseFeed sets to baseUrl.
    XmlString base(xmlNodeGetBase(node->doc, node));
    std::string baseText = Str(base.get());
    if (baseText.empty()) baseText = std::string(baseUrl);
    if (baseText.empty()) return url;
    // A relative xml:base against the feed's own address.
    if (!baseUrl.empty() && baseText != baseUrl) {
        std::string feedBase(baseUrl);
        // The base is made absolute first, then the address is resolved against it. With an
        // xml:base of "/blog/", the address "p1" becomes "/blog/p1" on the feed's host. If this
        // step fails, the base is used as it stands.
        XmlString absBase(xmlBuildURI(reinterpret_cast<const xmlChar*>(baseText.c_str()),
                                      reinterpret_cast<const xmlChar*>(feedBase.c_str())));
        if (absBase) baseText = Str(absBase.get());
    }
    XmlString built(xmlBuildURI(reinterpret_cast<const xmlChar*>(url.c_str()),
                                reinterpret_cast<const xmlChar*>(baseText.c_str())));
    // An address that cannot be resolved is handed back as the feed wrote it.
    return built ? Str(built.get()) : url;
}

// The inner markup of an element (Atom's type="xhtml" content).
std::string InnerXml(xmlNode* node) {
    std::string out;
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) return out;
    for (xmlNode* child = node->children; child; child = child->next) {
        // Level 0 and format 0 keep libxml2 from adding indentation, which would show inside
        // preformatted text.
        xmlNodeDump(buffer, node->doc, child, 0, 0);
    }
    // The content belongs to the buffer, so it is copied before the buffer is freed.
    out = Str(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    return Trim(out);
}

// An Atom text construct as HTML: escaped HTML (type="html", Atom 0.3's
// mode="escaped"), inline XHTML (its div's inside), else plain text.
std::string AtomHtml(xmlNode* node) {
    const std::string type = ToLowerAscii(Attr(node, "type"));
    const std::string mode = ToLowerAscii(Attr(node, "mode"));
    if (type == "xhtml" || type == "application/xhtml+xml" || mode == "xml") {
        for (xmlNode* child = node->children; child; child = child->next) {
            // The div is only the wrapper that Atom asks for, so its inside is taken and the div
            // itself left out. Without one, the whole content of the node is used.
            if (Is(child, "div")) return InnerXml(child);
        }
        return InnerXml(node);
    }
    // Reading the text has already undone the XML escaping, so what is left is the HTML itself and
    // must not be escaped again.
    if (type == "html" || type == "text/html" || mode == "escaped") return TextOf(node);
    // Plain text has to become HTML, since callers store the result beside real HTML: "a < b"
    // turns into "a &lt; b".
    std::string escaped;
    for (char c : TextOf(node)) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

// A title is shown as plain text: markup of an HTML title goes, and the
// entities escaped HTML leaves behind are read.
std::string PlainTitle(xmlNode* node, bool html) {
    std::string text = TextOf(node);
    // A title not declared as HTML is still treated as such when it contains "<". Otherwise it
    // returns here with any entities left as literal text.
    if (!html && text.find('<') == std::string::npos) return text;
    std::string out;
    bool inTag = false;
    for (char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += c;
    }
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"},   {"&gt;", ">"},   {"&quot;", "\""}, {"&#39;", "'"},
        {"&apos;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    // The order matters: &amp; comes last, so "&amp;lt;" ends as the text "&lt;". Were it first,
    // the same title would be read twice and end as "<".
    for (const auto& [from, to] : kEntities) out = ReplaceAll(out, from, to);
    return Trim(out);
}

std::string HashKey(const std::string& title, const std::string& date) {
    // The line break keeps the two parts apart: title "ab" with date "c" gives a different input
    // from title "a" with date "bc".
    const std::string input = title + '\n' + date;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha1(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string out = "sha1:";
    for (unsigned int i = 0; i < length; ++i) {
        // High half of the byte first: 0x3f gives "3f". SHA-1 has 20 bytes, so the key is "sha1:"
        // and 40 digits.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

// Takes digits only. A sign, a blank or a unit makes the whole text 0, the same as an empty text,
// so 0 stands for an unknown length.
int64_t ToInt(const std::string& text) {
    int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        // Checked before multiplying: a value let through grows to at most 10^16 + 9, well inside
        // 64 bits.
        if (value > 1'000'000'000'000'000LL) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

void AddThumbnail(xmlNode* node, std::string& thumbnail, std::string_view baseUrl) {
    // The first thumbnail found wins, in document order; the loop stops on the same condition.
    if (!thumbnail.empty()) return;
    for (xmlNode* child = node->children; child && thumbnail.empty(); child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (IsIn(child, "thumbnail", kMediaNs)) {
            thumbnail = Resolve(child, Attr(child, "url"), baseUrl);
        } else if (IsIn(child, "group", kMediaNs) || IsIn(child, "content", kMediaNs)) {
            // Looks inside first, so a thumbnail nested in a media content element is preferred to
            // the element's own picture address, which is used only when its medium is "image".
            AddThumbnail(child, thumbnail, baseUrl);
            if (thumbnail.empty() && IsIn(child, "content", kMediaNs) &&
                ToLowerAscii(Attr(child, "medium")) == "image")
                thumbnail = Resolve(child, Attr(child, "url"), baseUrl);
        }
    }
}

// Called last by RssItem and AtomEntry, because the key may need the final Link and Title.
void FinishArticle(ParsedArticle& a, const std::string& guid, const std::string& dateText) {
    if (!guid.empty())
        a.Key = guid;
    else if (!a.Link.empty())
        a.Key = a.Link;
    else
        a.Key = HashKey(a.Title, dateText);
    a.Published = ParseFeedDate(dateText);
}

// Goes through the children once, in whatever order they come. Values that have a fallback wait in
// locals until the loop is over, so the choice does not depend on that order.
ParsedArticle RssItem(xmlNode* item, std::string_view baseUrl) {
    ParsedArticle a;
    std::string guid, date, dcDate, creator;
    for (xmlNode* n = item->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (IsPlain(n, "title"))
            a.Title = PlainTitle(n, false);
        else if (IsPlain(n, "link") && a.Link.empty())
            a.Link = Resolve(n, TextOf(n), baseUrl);
        else if (IsPlain(n, "description"))
            a.Summary = TextOf(n);
        else if (IsPlain(n, "guid"))
            guid = TextOf(n);
        else if (IsPlain(n, "pubDate"))
            date = TextOf(n);
        else if (IsPlain(n, "author"))
            a.Author = TextOf(n);
        else if (IsIn(n, "creator", kDcNs))
            creator = TextOf(n);
        else if (IsIn(n, "date", kDcNs))
            dcDate = TextOf(n);
        else if (IsIn(n, "encoded", kContentNs))
            a.Content = TextOf(n);
        else if (IsPlain(n, "enclosure")) {
            ArticleEnclosure e{Resolve(n, Attr(n, "url"), baseUrl), Attr(n, "type"),
                               ToInt(Attr(n, "length"))};
            // An enclosure without an address is left out; a missing type or length does not
            // matter.
            if (!e.Url.empty()) a.Enclosures.push_back(std::move(e));
        } else if (IsIn(n, "link", kAtom10) && a.Link.empty() &&
                   (Attr(n, "rel").empty() || Attr(n, "rel") == "alternate")) {
            a.Link = Resolve(n, Attr(n, "href"), baseUrl);
        }
    }
    // The fallbacks come after the loop: dc:creator counts only without an author, dc:date only
    // without a pubDate.
    if (a.Author.empty()) a.Author = creator;
    if (date.empty()) date = dcDate;
    // RSS 1.0 names each item by its rdf:about when it has no link.
    if (a.Link.empty()) a.Link = Resolve(item, Attr(item, "about"), baseUrl);
    AddThumbnail(item, a.Thumbnail, baseUrl);
    FinishArticle(a, guid, date);
    return a;
}

// The counterpart of RssItem for Atom, matching names without regard to namespace except where a
// media element has the same name.
ParsedArticle AtomEntry(xmlNode* entry, std::string_view baseUrl) {
    ParsedArticle a;
    std::string id, published, updated;
    for (xmlNode* n = entry->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        const std::string name = Name(n);
        if (name == "title") {
            const std::string type = ToLowerAscii(Attr(n, "type"));
            a.Title = PlainTitle(
                n, type == "html" || type == "xhtml" || ToLowerAscii(Attr(n, "mode")) == "escaped");
        } else if (name == "link" && NsOf(n) != kMediaNs) {
            const std::string rel = Attr(n, "rel");
            const std::string href = Resolve(n, Attr(n, "href"), baseUrl);
            // Skipped before rel is looked at, so an empty link can neither take the place of a
            // later one nor add an enclosure.
            if (href.empty()) continue;
            if (rel == "enclosure") {
                a.Enclosures.push_back({href, Attr(n, "type"), ToInt(Attr(n, "length"))});
            } else if ((rel.empty() || rel == "alternate") && a.Link.empty()) {
                a.Link = href;
            }
        } else if (name == "id") {
            id = TextOf(n);
        } else if (name == "published" || name == "issued" || name == "created") {
            // The first of these that has text is kept, whichever name it has; for the updated
            // group below the last one stands.
            if (published.empty()) published = TextOf(n);
        } else if (name == "updated" || name == "modified") {
            updated = TextOf(n);
        } else if (name == "author" && a.Author.empty()) {
            for (xmlNode* p = n->children; p; p = p->next)
                if (Is(p, "name")) a.Author = TextOf(p);
        } else if (name == "summary") {
            a.Summary = AtomHtml(n);
        } else if (name == "content" && NsOf(n) != kMediaNs) {
            a.Content = AtomHtml(n);
        }
    }
    AddThumbnail(entry, a.Thumbnail, baseUrl);
    // The publication date is preferred, so an entry edited later keeps its place in time.
    // Whichever text is chosen also goes into the hash key if there is no id or link.
    FinishArticle(a, id, published.empty() ? updated : published);
    return a;
}

// Reads up to maxDigits digits and moves pos past them. Gives -1 when there is none, which callers
// may pass on, as FromFields refuses negative fields. It stops at the limit without complaint:
// "2002" with a limit of 2 gives 20 and leaves pos before "02".
int DigitsAt(std::string_view s, size_t& pos, size_t maxDigits) {
    int value = 0;
    size_t count = 0;
    while (pos < s.size() && count < maxDigits &&
           std::isdigit(static_cast<unsigned char>(s[pos]))) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++count;
    }
    return count ? value : -1;
}

int64_t FromFields(int year, int month, int day, int hour, int minute, int second,
                   int64_t offsetSeconds) {
    // Hour 24 and second 60 are let through for midnight at a day's end and for leap seconds;
    // timegm carries them over into the next day or minute. It does the same with a day the month
    // lacks, so 31 April becomes 1 May.
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 24 || minute < 0 || minute > 59 || second < 0 || second > 60)
        return 0;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // The fields are local to the zone, so the offset is taken away: 00:00:01 at +02:00 is
    // 22:00:01 UTC on the day before.
    const int64_t t = static_cast<int64_t>(timegm(&tm)) - offsetSeconds;
    // 0 means "no date" to callers, so the epoch itself and anything before it fall together with
    // that.
    return t > 0 ? t : 0;
}

// Reads from left to right with pos as the only state. Month, day and time fields are not checked
// here; a missing one is -1 and fails in FromFields.
int64_t ParseIso(std::string_view s) {
    size_t pos = 0;
    const int year = DigitsAt(s, pos, 4);
    if (year < 0 || pos != 4 || pos >= s.size() || s[pos] != '-') return 0;
    ++pos;
    const int month = DigitsAt(s, pos, 2);
    if (pos >= s.size() || s[pos] != '-') return 0;
    ++pos;
    const int day = DigitsAt(s, pos, 2);
    int hour = 0, minute = 0, second = 0;
    int64_t offset = 0;
    // The time is optional. A date alone keeps zeros and means midnight UTC.
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == 't' || s[pos] == ' ')) {
        ++pos;
        hour = DigitsAt(s, pos, 2);
        if (pos >= s.size() || s[pos] != ':') return 0;
        ++pos;
        minute = DigitsAt(s, pos, 2);
        if (pos < s.size() && s[pos] == ':') {
            ++pos;
            second = DigitsAt(s, pos, 2);
        }
        // Fractions of a second are read past and dropped, not rounded.
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            ++pos;
            while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
        }
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
            const int sign = s[pos] == '-' ? -1 : 1;
            ++pos;
            const int oh = DigitsAt(s, pos, 2);
            // The colon and the minutes are optional, so +02:00, +0200 and +02 all give 7200
            // seconds.
            if (pos < s.size() && s[pos] == ':') ++pos;
            int om = DigitsAt(s, pos, 2);
            if (om < 0) om = 0;
            if (oh < 0 || oh > 23 || om > 59) return 0;
            offset = sign * (oh * 3600 + om * 60);
        } else if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
            ++pos;
        }
    }
    // Anything left over means the text was not understood, so it is refused rather than read in
    // part.
    if (Trim(s.substr(pos)).size()) return 0;
    return FromFields(year, month, day, hour, minute, second, offset);
}

int MonthNumber(std::string_view name) {
    static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() < 3) return 0;
    // Three letters decide, in any case, so "Sep", "SEPT" and "September" are all 9. 0 means no
    // month.
    const std::string lower = ToLowerAscii(name.substr(0, 3));
    for (int i = 0; i < 12; ++i)
        if (lower == kMonths[i]) return i + 1;
    return 0;
}

// Zone names of RFC 822 and the ones feeds use beside them.
bool ZoneOffset(std::string_view zone, int64_t& offset) {
    const std::string z = ToUpperAscii(zone);
    static const std::pair<const char*, int> kZones[] = {
        {"GMT", 0},  {"UT", 0},   {"UTC", 0},  {"Z", 0},     {"EST", -5}, {"EDT", -4},
        {"CST", -6}, {"CDT", -5}, {"MST", -7}, {"MDT", -6},  {"PST", -8}, {"PDT", -7},
        {"A", -1},   {"M", -12},  {"N", 1},    {"Y", 12},    {"CET", 1},  {"CEST", 2},
        {"BST", 1},  {"IST", 1},  {"JST", 9},  {"AEST", 10}, {"AEDT", 11}};
    for (const auto& [name, hours] : kZones) {
        if (z == name) {
            offset = int64_t{hours} * 3600;
            return true;
        }
    }
    // Numeric zones have exactly a sign and four digits: "-0130" gives -(1 * 3600 + 30 * 60) =
    // -5400.
    if (z.size() == 5 && (z[0] == '+' || z[0] == '-')) {
        size_t pos = 1;
        const int hh = DigitsAt(z, pos, 2);
        const int mm = DigitsAt(z, pos, 2);
        if (hh < 0 || mm < 0 || pos != 5 || mm > 59) return false;
        offset = (z[0] == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
        return true;
    }
    return false;
}

// Splits the text into words and reads them by place: "Sat, 07 Sep 2002 00:00:01 GMT" gives six
// words, the day's name is passed over, and day, month, year, time and zone follow.
int64_t ParseRfc822(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = ' ';
    std::vector<std::string> words;
    for (const std::string& w : Split(s, ' '))
        if (!w.empty()) words.push_back(w);
    size_t i = 0;
    // The day's name is optional.
    if (i < words.size() && !std::isdigit(static_cast<unsigned char>(words[i][0]))) ++i;
    // Day, month, year and time are required. This check also covers the indexing up to i + 3
    // below.
    if (words.size() < i + 4) return 0;
    size_t pos = 0;
    const int day = DigitsAt(words[i], pos, 2);
    // The whole word must be digits; "7th" is refused because pos stops before its end.
    if (day < 0 || pos != words[i].size()) return 0;
    const int month = MonthNumber(words[i + 1]);
    if (!month) return 0;
    pos = 0;
    int year = DigitsAt(words[i + 2], pos, 4);
    if (year < 0 || pos != words[i + 2].size()) return 0;
    // pos is the number of digits read, so only years written with two are widened: "02" is 2002,
    // "99" is 1999. Years that land before 1970 are refused in FromFields.
    if (pos == 2) year += year < 50 ? 2000 : 1900;
    const std::string& time = words[i + 3];
    pos = 0;
    const int hour = DigitsAt(time, pos, 2);
    if (pos >= time.size() || time[pos] != ':') return 0;
    ++pos;
    const int minute = DigitsAt(time, pos, 2);
    int second = 0;
    if (pos < time.size() && time[pos] == ':') {
        ++pos;
        second = DigitsAt(time, pos, 2);
    }
    if (pos != time.size()) return 0;
    int64_t offset = 0;
    // An unknown zone does not spoil the date; like a missing one it counts as UTC. Words after
    // the zone are ignored.
    if (words.size() > i + 4 && !ZoneOffset(words[i + 4], offset)) offset = 0;
    return FromFields(year, month, day, hour, minute, second, offset);
}

}  // namespace

int64_t ParseFeedDate(std::string_view text) {
    const std::string s = Trim(text);
    if (s.empty()) return 0;
    // The length is tested before s[4] is read; ten characters are the shortest full date, as in
    // "2002-09-07". Everything else is tried as RFC 822.
    if (std::isdigit(static_cast<unsigned char>(s[0])) && s.size() >= 10 && s[4] == '-')
        return ParseIso(s);
    return ParseRfc822(s);
}

std::optional<ParsedFeed> ParseFeed(std::string_view utf8Text, std::string_view baseUrl) {
    // libxml2 takes the length as an int, so a larger text is refused before the cast below.
    if (utf8Text.empty() || utf8Text.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    // Never the network, never an outside entity or DTD; entity expansion
    // stays within libxml2's own bounds.
    const int options = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR |
                        XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_NOBLANKS;
    std::string base(baseUrl);
    xmlDocPtr doc = xmlReadMemory(utf8Text.data(), static_cast<int>(utf8Text.size()),
                                  base.empty() ? nullptr : base.c_str(), "UTF-8", options);
    // The recover option gives a document for damaged XML too, so null means that nothing could be
    // read.
    if (!doc) return std::nullopt;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> owner(doc, &xmlFreeDoc);
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root) return std::nullopt;

    ParsedFeed feed;
    const std::string rootName = Name(root);
    // Atom is known by its root name. Title and link keep the first value that is not empty, and
    // each entry becomes one article.
    if (rootName == "feed") {
        for (xmlNode* n = root->children; n; n = n->next) {
            if (Is(n, "title") && feed.Title.empty())
                feed.Title = PlainTitle(n, false);
            else if (Is(n, "link") && feed.Link.empty() &&
                     (Attr(n, "rel").empty() || Attr(n, "rel") == "alternate"))
                feed.Link = Resolve(n, Attr(n, "href"), baseUrl);
            else if (Is(n, "entry"))
                feed.Articles.push_back(AtomEntry(n, baseUrl));
        }
        return feed;
    }
    // The two RSS families: "rss" for 0.9x and 2.0, "RDF" for 0.90 and 1.0. XML with another root
    // is no feed.
    if (rootName != "rss" && rootName != "RDF") return std::nullopt;
    // RSS 0.9x/2.0 hold items inside the channel; RSS 0.90 and 1.0 beside it.
    auto walk = [&](xmlNode* parent, auto& self) -> void {
        for (xmlNode* n = parent->children; n; n = n->next) {
            if (IsPlain(n, "item")) {
                // Articles are added as they are met, which keeps the feed's order in both
                // layouts.
                feed.Articles.push_back(RssItem(n, baseUrl));
            } else if (IsPlain(n, "channel")) {
                for (xmlNode* c = n->children; c; c = c->next) {
                    if (IsPlain(c, "title") && feed.Title.empty())
                        feed.Title = PlainTitle(c, false);
                    else if (IsPlain(c, "link") && feed.Link.empty())
                        feed.Link = TextOf(c);
                }
                // Descends into the channel for the items it may hold. The lambda is handed to
                // itself as a parameter because it cannot call itself by name.
                self(n, self);
            }
        }
    };
    walk(root, walk);
    return feed;
}

}  // namespace pw
