/*
 * Builds the HTML page for one article and works out where reading continues and how a size is
 * worded. The functions share no state; each result depends on the arguments alone. The page takes
 * its style and body as they are, so both must be prepared beforehand, while title, feed name,
 * author and date are escaped on the way in. Moving on has two levels: the next unread row within
 * a list, and the next feed that still has unread articles.
 */
#include "core/views/article_reading.h"

#include <algorithm>
#include <cstdio>

#include "core/base/text.h"

namespace pw {

namespace {

// Markup text that may also stand inside a double-quoted attribute.
std::string EscapeAttribute(std::string_view text) {
    // Quotes are replaced last, so the ampersand of the inserted entity does not itself pass
    // through EscapeMarkup.
    return ReplaceAll(EscapeMarkup(text), "\"", "&quot;");
}

}  // namespace

// Each search starts where the one before ended, so a closing tag ahead of the opening one is not
// taken for its end. If any of the three marks is missing, the result is empty.
std::string TemplateStyle(std::string_view xsl) {
    const size_t open = FindNoCase(xsl, "<style");
    if (open == std::string_view::npos) return {};
    const size_t bodyStart = xsl.find('>', open);
    if (bodyStart == std::string_view::npos) return {};
    const size_t close = FindNoCase(xsl, "</style", bodyStart);
    if (close == std::string_view::npos) return {};
    // Both marks are left out: with the bracket at 16 and the closing tag at 20, the three
    // characters 17 to 19 are copied. Adjacent marks give an empty text.
    return std::string(xsl.substr(bodyStart + 1, close - bodyStart - 1));
}

std::string ArticlePageHtml(const Article& article, std::string_view safeBody,
                            std::string_view style, std::string_view dateText) {
    const std::string title = EscapeMarkup(article.Title.empty() ? "(untitled)" : article.Title);
    std::string page =
        "<!DOCTYPE html><html><head>"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; "
        "object-src 'none'\"><title>";
    page += title;
    page += "</title><style type=\"text/css\">";
    // A template's text cannot close the element early: it was cut at the
    // first closing tag.
    page += style;
    // These rules follow the template's, so they win where both are equally specific.
    page +=
        "</style><style type=\"text/css\">.pw-article .text img { max-width: 100%; height: auto; "
        "} .pw-article h2 { margin-top: 0; }</style></head><body><div class=\"feed "
        "pw-article\"><div class=\"item\"><h2>";
    // An address with another scheme, or none, leaves the title as plain text.
    if (IsWebAddress(article.Link)) {
        page += "<a href=\"" + EscapeAttribute(article.Link) + "\">" + title + "</a>";
    } else {
        page += title;
    }
    page += "</h2><div class=\"date\">";
    // Empty parts are dropped before joining, so a feed name and a date without an author get one
    // separator, not two.
    std::vector<std::string> facts;
    if (!article.FeedTitle.empty()) facts.push_back(EscapeMarkup(article.FeedTitle));
    if (!article.Author.empty()) facts.push_back(EscapeMarkup(article.Author));
    if (!dateText.empty()) facts.push_back(EscapeMarkup(dateText));
    for (size_t i = 0; i < facts.size(); ++i) {
        if (i > 0) page += " &middot; ";
        page += facts[i];
    }
    page += "</div><div class=\"text\">";
    page += safeBody;
    page += "</div></div></div></body></html>";
    return page;
}

std::optional<size_t> NextUnreadRow(const std::vector<ArticleSummary>& rows,
                                    std::optional<size_t> current) {
    // The current row is not looked at again, even if unread, and the search does not go round:
    // from the last row the loop does not run.
    for (size_t i = current ? *current + 1 : 0; i < rows.size(); ++i)
        if (!rows[i].Read) return i;
    return std::nullopt;
}

std::optional<int32_t> NextFeedWithUnread(const std::vector<int32_t>& order,
                                          const std::map<int32_t, int64_t>& unread, int32_t from,
                                          const std::vector<int32_t>& skip) {
    if (order.empty()) return std::nullopt;
    const auto at = std::find(order.begin(), order.end(), from);
    const size_t start = at == order.end() ? 0 : size_t(at - order.begin()) + 1;
    // With order 3, 5, 8 and `from` 5 the feeds are tried as 8, 3, 5. `from` comes last and is
    // returned if it alone still has unread articles. The remainder also brings a start just past
    // the end back to the first feed.
    for (size_t step = 0; step < order.size(); ++step) {
        const int32_t feed = order[(start + step) % order.size()];
        if (std::find(skip.begin(), skip.end(), feed) != skip.end()) continue;
        const auto count = unread.find(feed);
        if (count != unread.end() && count->second > 0) return feed;
    }
    return std::nullopt;
}

std::string SizeText(int64_t bytes) {
    if (bytes <= 0) return "size unknown";
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    size_t unit = 0;
    // Stops at the last unit, so larger values stay in TB. The largest int64_t gives "8388608.0
    // TB", which fits the buffer.
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

bool IsWebAddress(std::string_view address) {
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

}  // namespace pw
