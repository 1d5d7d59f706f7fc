// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exchange/opml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/app/error_log.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/exchange/export_file.h"
#include "core/exchange/feed_bookmark.h"
#include "core/storage/tdm.h"

namespace pw {
namespace {

// Never fetch anything a file names, never expand entities into the tree,
// and keep libxml2's own complaints off stderr: the caller reports them.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// 32 shifted left by 20 bits is 33,554,432 bytes. That also fits an int, which the length casts
// for xmlReadMemory rely on.
constexpr size_t kMaxOpmlBytes = size_t{32} << 20;

constexpr const char* kOpmlTooLarge = "not a readable OPML file: it is larger than 32 MiB";

// Judged before the file is read, so a huge one costs no memory.
bool LargerThanOpmlLimit(const std::string& path) {
    // When the size cannot be found, the answer is false, so the read that follows decides whether
    // the file is usable.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > kMaxOpmlBytes;
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct WriterFree {
    void operator()(xmlTextWriter* writer) const { xmlFreeTextWriter(writer); }
};
struct BufferFree {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

const char* Chars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}
const xmlChar* XmlChars(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

bool IsElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, XmlChars(name)) == 0;
}

// An absent attribute and a blank one both come back as an empty string, which lets callers chain
// fallbacks with empty(). xmlGetProp hands over an allocated copy, so it is copied and freed here.
std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, XmlChars(name));
    if (!value) return {};
    std::string text(Chars(value));
    xmlFree(value);
    return Trim(text);
}

bool IsWebAddress(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// One feed found in the file, with the chain of group names around it.
struct PlannedFeed {
    // Not empty when planned: CollectOutlines falls back to the address.
    std::string title;
    std::string url;
    // Outermost name first; empty for a feed that stands outside any named outline.
    std::vector<std::string> groups;
};

// Walks the tree depth first and only plans; the database is not touched here. `groups` is one
// shared stack holding the names around the current node, and each feed takes a copy of it. Every
// push is matched by a pop after the recursion, so siblings see the same chain.
void CollectOutlines(xmlNode* parent, std::vector<std::string>& groups,
                     std::vector<PlannedFeed>& feeds, OpmlImportResult& result) {
    for (xmlNode* node = parent->children; node; node = node->next) {
        if (!IsElement(node, "outline")) continue;
        const std::string url = Attribute(node, "xmlUrl");
        if (!url.empty()) {
            if (!IsWebAddress(url)) {
                // Counted, not fatal: the rest of the list is still imported, and the outlines
                // nested below this one are still visited.
                ++result.unusable;
            } else {
                std::string title = Attribute(node, "title");
                if (title.empty()) title = Attribute(node, "text");
                if (title.empty()) title = url;
                feeds.push_back({title, url, groups});
            }
            // Some readers nest items under a feed; they belong to its group.
            CollectOutlines(node, groups, feeds, result);
            continue;
        }
        // The order is the reverse of the one for feeds: a group prefers `text`, then `title`.
        std::string name = Attribute(node, "text");
        if (name.empty()) name = Attribute(node, "title");
        // A nameless outline adds no level, so its feeds land in the group around it.
        if (name.empty()) {
            CollectOutlines(node, groups, feeds, result);
            continue;
        }
        // Cut before it is used as a lookup key, so that the key and the name given to AddGroup
        // are the same text. Two long names that agree up to the limit therefore become one group.
        groups.push_back(TruncateUtf8(name, kGroupNameSize));
        CollectOutlines(node, groups, feeds, result);
        groups.pop_back();
    }
}

// Finds or makes the group at the end of `path`, from the top.
class GroupResolver {
  public:
    // Loads the existing groups once, so later lookups need no query. Where two groups share a
    // parent and a name, emplace keeps the first one listed.
    GroupResolver(TDM& dm, OpmlImportResult& result) : dm_(dm), result_(result) {
        for (const GroupRow& g : dm.AllGroups()) known_.emplace(Key(g.Parent, g.Group), g.id);
    }

    // Walks down one name at a time, with each id found becoming the parent of the next lookup.
    // For {"News", "Tech"} it looks up (0, "news"); if that is group 7, it then looks up (7,
    // "tech") and returns that id.
    int32_t Resolve(const std::vector<std::string>& path) {
        if (path.empty()) return 1;
        int32_t parent = 0;
        for (const std::string& name : path) {
            // The 0 is a placeholder until AddGroup returns the real id. If AddGroup throws, the
            // entry stays at 0, but the exception ends the import and the resolver goes with it.
            auto [it, isNew] = known_.try_emplace(Key(parent, name), 0);
            if (isNew) {
                it->second = dm_.AddGroup(name);
                if (parent != 0) dm_.SetGroupParent(it->second, parent);
                ++result_.groupsAdded;
            }
            parent = it->second;
        }
        return parent;
    }

  private:
    // The parent is part of the key, so equal names under different parents stay separate groups.
    // Lowering the name makes "News" and "NEWS" the same group.
    static std::pair<int32_t, std::string> Key(int32_t parent, const std::string& name) {
        return {parent, ToLowerAscii(name)};
    }
    TDM& dm_;
    OpmlImportResult& result_;
    std::map<std::pair<int32_t, std::string>, int32_t> known_;
};

// Reads libxml2's last error, so it must be called before any other parse replaces it. The message
// is trimmed because libxml2 ends its messages with a line break.
std::string ParseError(const char* fallback) {
    const xmlError* e = xmlGetLastError();
    if (!e || !e->message) return fallback;
    return std::string("not a readable OPML file: ") + Trim(e->message) + " (line " +
           std::to_string(e->line) + ")";
}

}  // namespace

// Scans the script by hand, and only at the first place the name occurs: if no opening bracket and
// quote follow there, the result is empty even when a later call would fit. Blanks and tabs may
// stand before and after the bracket.
std::string FeedAddressOf(std::string_view script) {
    const size_t call = FindNoCase(script, "Download_RSS");
    if (call == std::string_view::npos) return {};
    // 12 is the length of "Download_RSS".
    size_t i = call + 12;
    while (i < script.size() && (script[i] == ' ' || script[i] == '\t')) ++i;
    if (i >= script.size() || script[i] != '(') return {};
    ++i;
    while (i < script.size() && (script[i] == ' ' || script[i] == '\t')) ++i;
    if (i >= script.size() || script[i] != '"') return {};
    std::string address;
    for (++i; i < script.size(); ++i) {
        char c = script[i];
        if (c == '"') return address;
        if (c == '\\' && i + 1 < script.size() && (script[i + 1] == '"' || script[i + 1] == '\\'))
            c = script[++i];
        address += c;
    }
    return {};  // the literal never ends
}

bool IsOpmlFile(const std::string& path) {
    // Read leniently, so that a broken outline list is still recognised and
    // its import can say what is wrong with it.
    std::string text;
    // The size is tested again after reading because the first test passes a file whose size could
    // not be determined.
    if (LargerThanOpmlLimit(path) || !ReadWholeFile(path, text) || text.size() > kMaxOpmlBytes)
        return false;
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(text.data(), static_cast<int>(text.size()),
                                                       nullptr, nullptr,
                                                       kParseOptions | XML_PARSE_RECOVER));
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    return root && IsElement(root, "opml");
}

OpmlImportResult ImportOpml(TDM& dm, std::string_view text) {
    OpmlImportResult result;
    // Repeated here because this function can be called with text that never went through
    // ImportOpmlFile. It also keeps the cast to int below in range.
    if (text.size() > kMaxOpmlBytes) {
        result.error = kOpmlTooLarge;
        return result;
    }
    // Clears any error left by an earlier parse, so that ParseError cannot report a stale one.
    xmlResetLastError();
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions));
    if (!doc) {
        result.error = ParseError("not a readable OPML file");
        return result;
    }
    // An outline list needs no entities of its own; one that declares them
    // could pull in local files or blow up in size.
    if (doc->intSubset && (doc->intSubset->entities || doc->intSubset->pentities)) {
        result.error = "not a readable OPML file: it declares entities";
        return result;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !IsElement(root, "opml")) {
        result.error = "not an OPML file: the document does not begin with <opml>";
        return result;
    }
    xmlNode* body = nullptr;
    for (xmlNode* node = root->children; node && !body; node = node->next) {
        if (IsElement(node, "body")) body = node;
    }
    if (!body) {
        result.error = "not an OPML file: it has no <body>";
        return result;
    }
    // The whole file is turned into a plan before the database is opened for changes, so every
    // format error above returns with nothing to undo.
    std::vector<std::string> groups;
    std::vector<PlannedFeed> feeds;
    CollectOutlines(body, groups, feeds, result);
    // Stays true when the database step fails later, so a caller has to look at `error` as well.
    result.read = true;

    try {
        // Addresses are compared exactly, case included. Stored bookmarks without a Download_RSS
        // literal do not take part.
        std::set<std::string> present;
        for (const Content_Info& c : dm.AllContent()) {
            std::string url = FeedAddressOf(c.Scripts);
            if (!url.empty()) present.insert(std::move(url));
        }
        const DayNumber today = TheClock().Today();
        // Opened before the resolver, so that groups it adds belong to the same batch as the
        // bookmarks. An exception before Commit leaves this scope with the batch uncommitted.
        TDM::Batch batch(dm);
        GroupResolver resolver(dm, result);
        std::vector<Content_Info> added;
        for (const PlannedFeed& feed : feeds) {
            // One insert does both checks: it fails for an address already stored and for one met
            // earlier in this file.
            if (!present.insert(feed.url).second) {
                ++result.duplicates;
                continue;
            }
            Content_Info info = NewFeedBookmark(feed.title, feed.url, today);
            // Resolved only after the duplicate check, so a group whose feeds are all present
            // already is not created for nothing.
            info.Group = resolver.Resolve(feed.groups);
            // Tell the tree only after the commit, so it never shows a
            // bookmark that a later failure rolled back.
            auto listener = std::exchange(dm.OnContentAdded, nullptr);
            // The listener has been taken out of `dm`, so it must go back on both paths; otherwise
            // a failed save would leave the rest of the program without notifications.
            try {
                dm.SaveContent(info);
            } catch (...) {
                dm.OnContentAdded = std::move(listener);
                throw;
            }
            dm.OnContentAdded = std::move(listener);
            added.push_back(info);
        }
        batch.Commit();
        // Set only once the commit has gone through, so the count never includes rows that were
        // undone.
        result.added = static_cast<int32_t>(added.size());
        if (dm.OnContentAdded) {
            for (const Content_Info& info : added) dm.OnContentAdded(info);
        }
    } catch (const std::exception& e) {
        result.error = std::string("the import was undone: ") + e.what();
        // The counts of things made go back to zero, while `duplicates` and `unusable` keep what
        // was seen in the file.
        result.added = 0;
        result.groupsAdded = 0;
        LogLineTo("OPML import failed: " + std::string(e.what()), kLogError, PW_HERE);
    }
    return result;
}

OpmlImportResult ImportOpmlFile(TDM& dm, const std::string& path) {
    if (LargerThanOpmlLimit(path)) {
        OpmlImportResult result;
        result.error = kOpmlTooLarge;
        return result;
    }
    std::string text;
    if (!ReadWholeFile(path, text)) {
        OpmlImportResult result;
        result.error = "cannot read " + path;
        return result;
    }
    return ImportOpml(dm, text);
}

namespace {

// The largest feed file read for its site address.
constexpr size_t kMaxSiteFeedBytes = 16 * 1024 * 1024;

bool IsWebAddress(const std::string& url) {
    const std::string lower = ToLowerAscii(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// xmlNodeGetContent joins the text of the node and everything inside it, CDATA included, into an
// allocated copy that has to be freed here.
std::string NodeText(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return {};
    std::string text = Trim(Chars(content));
    xmlFree(content);
    return text;
}

// The site a feed names: the <link> of its RSS channel, or the Atom feed's
// alternate link; a web address only.
std::string SiteOfFeed(xmlNode* root) {
    // A null root skips the loop and gives an empty result.
    for (xmlNode* node = root; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = Chars(node->name);
        // node->name carries no namespace prefix, so the rdf:RDF root of RSS 1.0 matches as "RDF".
        if (name == "rss" || name == "RDF") {
            for (xmlNode* channel = node->children; channel; channel = channel->next) {
                if (!IsElement(channel, "channel")) continue;
                for (xmlNode* child = channel->children; child; child = child->next) {
                    // Not <atom:link> and the like, which name the feed itself.
                    if (!IsElement(child, "link") || (child->ns && child->ns->prefix)) continue;
                    std::string url = NodeText(child);
                    // A link that is no web address does not end the search; the next one is
                    // tried.
                    if (IsWebAddress(url)) return url;
                }
            }
        } else if (name == "feed") {
            for (xmlNode* child = node->children; child; child = child->next) {
                if (!IsElement(child, "link")) continue;
                const std::string rel = Attribute(child, "rel");
                std::string url = Attribute(child, "href");
                // In Atom a link without `rel` counts as "alternate". Others, such as "self", are
                // passed over.
                if ((rel.empty() || rel == "alternate") && IsWebAddress(url)) return url;
            }
        }
    }
    return {};
}

// The site named by the last feed file saved for bookmark `id`; empty when
// there is none or it names none.
std::string FeedSite(TDM& dm, int32_t id) {
    std::vector<CleanupItem> items = dm.DiskCleanupRetrievedList(id, INT32_MAX);
    // Highest id first, so the most recently added file is tried first.
    std::sort(items.begin(), items.end(),
              [](const CleanupItem& a, const CleanupItem& b) { return a.id > b.id; });
    // Files that are missing, too large or unparsable are passed over in favour of older ones. The
    // first that parses settles the answer, even when it names no site.
    for (const CleanupItem& item : items) {
        std::string text;
        if (item.File.empty() || !ReadWholeFile(item.File, text) || text.size() > kMaxSiteFeedBytes)
            continue;
        // A saved feed is outside input: read as the outline lists are.
        std::unique_ptr<xmlDoc, DocFree> doc(
            xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                          kParseOptions | XML_PARSE_RECOVER));
        if (!doc) continue;
        return SiteOfFeed(xmlDocGetRootElement(doc.get()));
    }
    return {};
}

struct ExportedFeed {
    std::string title, url, site;
};

}  // namespace

std::string OpmlText(TDM& dm, const std::vector<int32_t>& ids, OpmlExportResult* counts) {
    OpmlExportResult local;
    // Lets the code below count without testing for null each time.
    OpmlExportResult& result = counts ? *counts : local;
    result = {};

    std::map<int32_t, GroupRow> groups;
    for (const GroupRow& g : dm.AllGroups()) groups[g.id] = g;
    // Feeds by group, in the order chosen; groups that hold one, with their parents.
    std::map<int32_t, std::vector<ExportedFeed>> feedsOf;
    std::map<int32_t, std::vector<int32_t>> childrenOf;
    std::set<int32_t> shown;
    std::vector<ExportedFeed> loose;  // in no known group
    for (int32_t id : ids) {
        // An id that no longer exists becomes an empty record, whose script has no address, so it
        // is counted as skipped by the same test as a bookmark that is no feed.
        const Content_Info info = dm.LoadContent(id).value_or(Content_Info{});
        const std::string url = FeedAddressOf(info.Scripts);
        if (url.empty()) {
            ++result.skipped;
            continue;
        }
        ++result.exported;
        ExportedFeed feed{info.Title, url, FeedSite(dm, info.id)};
        if (!groups.count(info.Group)) {
            loose.push_back(std::move(feed));
            continue;
        }
        feedsOf[info.Group].push_back(std::move(feed));
        // A cycle in the stored parents must not loop forever.
        for (int32_t g = info.Group; g != 0 && groups.count(g) && shown.insert(g).second;
             g = groups[g].Parent) {
            // A parent that is not among the groups is treated as 0, which puts the group at the
            // top. For a feed in group 5 under group 2, the loop files 5 under 2 and then 2 under
            // 0; a later feed in group 2 stops at once because 2 is already shown.
            const int32_t parent = groups.count(groups[g].Parent) ? groups[g].Parent : 0;
            childrenOf[parent].push_back(g);
        }
    }

    // Declared before the writer so that it is destroyed after it: the writer still writes to the
    // buffer when it is freed, also when an exception leaves the function.
    std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    std::unique_ptr<xmlTextWriter, WriterFree> writer(xmlNewTextWriterMemory(buffer.get(), 0));
    if (!writer) throw std::runtime_error("the XML writer could not be created");
    xmlTextWriter* w = writer.get();
    xmlTextWriterSetIndent(w, 1);
    xmlTextWriterSetIndentString(w, XmlChars("  "));
    xmlTextWriterStartDocument(w, nullptr, "UTF-8", nullptr);
    xmlTextWriterStartElement(w, XmlChars("opml"));
    xmlTextWriterWriteAttribute(w, XmlChars("version"), XmlChars("2.0"));
    xmlTextWriterStartElement(w, XmlChars("head"));
    xmlTextWriterWriteElement(w, XmlChars("title"), XmlChars("Pagewren feeds"));
    xmlTextWriterEndElement(w);
    xmlTextWriterStartElement(w, XmlChars("body"));

    // Values are passed raw because the attribute writer does the XML escaping.
    auto writeFeed = [w](const ExportedFeed& feed) {
        xmlTextWriterStartElement(w, XmlChars("outline"));
        xmlTextWriterWriteAttribute(w, XmlChars("type"), XmlChars("rss"));
        xmlTextWriterWriteAttribute(w, XmlChars("text"), XmlChars(feed.title.c_str()));
        xmlTextWriterWriteAttribute(w, XmlChars("title"), XmlChars(feed.title.c_str()));
        xmlTextWriterWriteAttribute(w, XmlChars("xmlUrl"), XmlChars(feed.url.c_str()));
        if (!feed.site.empty())
            xmlTextWriterWriteAttribute(w, XmlChars("htmlUrl"), XmlChars(feed.site.c_str()));
        xmlTextWriterEndElement(w);
    };
    // A lambda cannot name itself, so it receives itself as `self` to recurse. Subgroups come
    // before the group's own feeds. The [] lookups may insert empty entries during the recursion,
    // which is harmless as std::map leaves references to its other elements valid.
    auto writeGroup = [&](auto& self, int32_t id) -> void {
        xmlTextWriterStartElement(w, XmlChars("outline"));
        xmlTextWriterWriteAttribute(w, XmlChars("text"), XmlChars(groups[id].Group.c_str()));
        for (int32_t child : childrenOf[id]) self(self, child);
        for (const auto& feed : feedsOf[id]) writeFeed(feed);
        xmlTextWriterEndElement(w);
    };
    for (int32_t top : childrenOf[0]) writeGroup(writeGroup, top);
    // Written directly under <body>; ImportOpml puts such feeds into group 1.
    for (const auto& feed : loose) writeFeed(feed);
    // Ending the document also closes the <body> and <opml> elements still open.
    if (xmlTextWriterEndDocument(w) < 0)
        throw std::runtime_error("the OPML text could not be made");
    writer.reset();  // flushes into the buffer
    return std::string(Chars(xmlBufferContent(buffer.get())),
                       static_cast<size_t>(xmlBufferLength(buffer.get())));
}

// OpmlText fills the counts while building the text, and WriteExportFile sets `saved` only after
// the write succeeds. Exceptions thrown by OpmlText are caught and logged there, with `exported`
// set back to 0.
OpmlExportResult ExportOpml(TDM& dm, const std::vector<int32_t>& ids, const std::string& path) {
    return WriteExportFile<OpmlExportResult>(
        path, "OPML export", "OPML file",
        [&](OpmlExportResult& result) { return OpmlText(dm, ids, &result); });
}

}  // namespace pw
