// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/feeds/article_html.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <cstring>
#include <memory>
#include <set>

#include "core/base/text.h"

namespace pw {

namespace {

// Elements dropped with everything inside them: they run code, load other
// documents, submit, or change how the rest of the page is read.
const std::set<std::string>& DroppedWhole() {
    // Built once, on the first call. The names are in lower case because Writer::Node lowers a tag
    // before it looks it up here.
    static const std::set<std::string> tags = {
        "script", "style",  "iframe",   "frame",    "frameset", "object",   "embed",
        "applet", "form",   "input",    "button",   "select",   "textarea", "meta",
        "link",   "base",   "noscript", "template", "svg",      "math",     "title",
        "head",   "option", "param",    "audio",    "video",    "source",   "track",
        "canvas", "dialog", "portal",   "noembed",  "noframes"};
    return tags;
}

// Elements kept (with the attributes below); any other is replaced by its content.
const std::set<std::string>& KeptTags() {
    // Writer::Node asks DroppedWhole first, so a name standing in both sets would be dropped with
    // its content.
    static const std::set<std::string> tags = {
        "a",        "abbr",       "address", "article", "aside",  "b",    "bdi",    "bdo",
        "big",      "blockquote", "br",      "caption", "center", "cite", "code",   "col",
        "colgroup", "dd",         "del",     "details", "dfn",    "div",  "dl",     "dt",
        "em",       "figcaption", "figure",  "footer",  "h1",     "h2",   "h3",     "h4",
        "h5",       "h6",         "header",  "hr",      "i",      "img",  "ins",    "kbd",
        "li",       "mark",       "ol",      "p",       "pre",    "q",    "rp",     "rt",
        "ruby",     "s",          "samp",    "section", "small",  "span", "strike", "strong",
        "sub",      "summary",    "sup",     "table",   "tbody",  "td",   "tfoot",  "th",
        "thead",    "time",       "tr",      "tt",      "u",      "ul",   "var",    "wbr"};
    return tags;
}

// These get no end tag and Writer does not visit their children. A tag without an end tag that is
// added to KeptTags has to be added here too.
bool IsVoid(const std::string& tag) {
    return tag == "br" || tag == "hr" || tag == "img" || tag == "col" || tag == "wbr";
}

// Attributes that carry no address and no code.
bool KeptPlainAttribute(const std::string& tag, const std::string& name) {
    // Kept on whatever tag survives; the tests below depend on the tag. Both names must arrive in
    // lower case. Node deals with the href of a link and the src of an image before it asks here,
    // so those two do not pass through this list.
    if (name == "title" || name == "lang" || name == "dir") return true;
    if (tag == "img") return name == "alt" || name == "width" || name == "height";
    if (tag == "td" || tag == "th") return name == "colspan" || name == "rowspan";
    if (tag == "ol") return name == "start" || name == "type" || name == "reversed";
    if (tag == "time") return name == "datetime";
    if (tag == "col" || tag == "colgroup") return name == "span";
    if (tag == "blockquote" || tag == "q" || tag == "del" || tag == "ins") return false;
    return false;
}

// Works byte by byte, which leaves UTF-8 intact: the bytes of a multi-byte character are all above
// 0x7f and match no case.
void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                // Writer puts attribute values between double quotes, so a bare quote would end
                // the value early. In running text it has no such meaning and stays as it is.
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                out += c;
                break;
            default:
                out += c;
        }
    }
}

std::string XmlText(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

struct XmlFree {
    void operator()(xmlChar* p) const { xmlFree(p); }
};

// The address as the page may use it, absolute; empty when it may not be used.
std::string SafeAddress(std::string_view raw, std::string_view base, bool image) {
    // Browsers skip blanks and controls inside an address, so "java\tscript:"
    // is read as "javascript:": they go before anything is judged.
    std::string url;
    for (char c : raw) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // lost as if they were controls.
        if (static_cast<unsigned char>(c) > 0x20 && c != 0x7f) url += c;
    }
    if (url.empty()) return {};
    // A picture held in the address itself needs no base and is returned before any resolving. For
    // a link the same address goes on and fails the scheme test at the end.
    if (image && StartsWithNoCase(url, "data:image/")) return url;
    std::string resolved;
    if (StartsWithNoCase(url, "mailto:")) {
        return image ? std::string() : url;
    }
    std::string baseText(base);
    // Without a base the address comes back unresolved, so a relative one has no scheme and is
    // refused below.
    std::unique_ptr<xmlChar, XmlFree> built(xmlBuildURI(
        reinterpret_cast<const xmlChar*>(url.c_str()),
        baseText.empty() ? nullptr : reinterpret_cast<const xmlChar*>(baseText.c_str())));
    if (!built) return {};
    resolved = XmlText(built.get());
    // The scheme is tested after resolving, because a relative address takes its scheme from the
    // base. "pic.png" against an https base passes, against a file base it does not.
    if (StartsWithNoCase(resolved, "http://") || StartsWithNoCase(resolved, "https://"))
        return resolved;
    return {};
}

// Walks the parsed tree and writes fresh markup into out, so nothing of the source reaches the
// result except through the tag, attribute and address tests in Node.
class Writer {
  public:
    Writer(std::string_view base) : base_(base) {}

    // Children and Node call each other; document order is kept because each node is written
    // before its next sibling.
    void Children(xmlNode* node) {
        for (xmlNode* child = node->children; child; child = child->next) Node(child);
    }

    std::string out;

  private:
    std::string base_;
    // Counts the kept elements now open, not the depth in the tree: replaced tags do not raise it.
    int depth_ = 0;

    void Node(xmlNode* node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            // The parser has already turned entities into characters, so they must be escaped
            // again here, or text such as "&lt;b&gt;" would come back as a tag.
            AppendEscaped(out, XmlText(node->content), false);
            return;
        }
        if (node->type != XML_ELEMENT_NODE) return;  // comments, processing instructions
        const std::string tag = ToLowerAscii(XmlText(node->name));
        // Tested before the kept tags: returning here loses the content as well, while an unknown
        // tag goes on to have its children written.
        if (DroppedWhole().count(tag)) return;
        // Deep nesting is flattened rather than followed without end.
        if (!KeptTags().count(tag) || depth_ > 200) {
            Children(node);
            return;
        }
        out += '<';
        out += tag;
        for (xmlAttr* attr = node->properties; attr; attr = attr->next) {
            const std::string name = ToLowerAscii(XmlText(attr->name));
            // Joins the pieces of the value with entities replaced; the string belongs to the
            // caller. An attribute without a value gives null and is written as an empty one.
            std::unique_ptr<xmlChar, XmlFree> valueText(
                xmlNodeListGetString(node->doc, attr->children, 1));
            const std::string value = XmlText(valueText.get());
            std::string kept;
            if ((tag == "a" && name == "href") || (tag == "img" && name == "src")) {
                kept = SafeAddress(value, base_, tag == "img");
                // Only the attribute goes. The element stays, so a link with a refused address
                // still shows its text.
                if (kept.empty()) continue;
            } else if (KeptPlainAttribute(tag, name)) {
                kept = value;
            } else {
                continue;
            }
            out += ' ';
            out += name;
            out += "=\"";
            AppendEscaped(out, kept, true);
            out += '"';
        }
        // A rel from the source is not among the kept attributes, so this one cannot be doubled.
        // It denies the opened page a handle on this one and the referring address.
        if (tag == "a") out += " rel=\"noopener noreferrer\"";
        out += '>';
        if (IsVoid(tag)) return;
        ++depth_;
        Children(node);
        --depth_;
        out += "</";
        out += tag;
        out += '>';
    }
};

// Every tag dropped, the text kept and escaped.
std::string TextOnly(std::string_view html) {
    // A stray ">" outside a tag is kept and escaped, while a "<" that is never closed drops
    // everything after it.
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            AppendEscaped(out, std::string_view(&c, 1), false);
    }
    return out;
}

}  // namespace

// Parses the wrapped fragment, then lets Writer rebuild it from the tree; if there is no usable
// tree, TextOnly works on the original html instead.
std::string SanitizeArticleHtml(std::string_view html, std::string_view baseUrl) {
    if (html.empty()) return {};
    // The fragment is read as the body of a document of its own.
    std::string text = "<html><head><meta charset=\"utf-8\"></head><body>";
    text.append(html);
    text += "</body></html>";
    htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
    if (!ctxt) return {};
    htmlDocPtr doc = htmlCtxtReadMemory(
        ctxt, text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
        HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_RECOVER);
    // The parser gives up on nesting deeper than it follows; the text
    // behind that point would be lost, so such an article is shown as text.
    const xmlError* error = xmlCtxtGetLastError(ctxt);
    // The error belongs to the parser context, so its code is read before the context is freed.
    const bool tooDeep = error && error->code == XML_ERR_INTERNAL_ERROR;
    htmlFreeParserCtxt(ctxt);
    if (tooDeep) {
        // The owning pointer is not set up yet on this path, so the document is freed by hand.
        if (doc) xmlFreeDoc(doc);
        return TextOnly(html);
    }
    if (!doc) return TextOnly(html);
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> owner(doc, &xmlFreeDoc);
    xmlNode* root = xmlDocGetRootElement(doc);
    Writer writer(baseUrl);
    // Only the children of body are written, without the html and body tags themselves. With no
    // root the loop does not run and the result is empty.
    for (xmlNode* part = root ? root->children : nullptr; part; part = part->next) {
        if (part->type == XML_ELEMENT_NODE && ToLowerAscii(XmlText(part->name)) == "body")
            writer.Children(part);
    }
    return writer.out;
}

}  // namespace pw
