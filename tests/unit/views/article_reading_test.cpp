/*
 * Tests the helpers behind the article view with plain values, without a window or a data module.
 * They cover building the page from a template's style and an article, choosing the next unread
 * row or feed, and wording a file size. Where there is nothing to return, the helpers give an
 * empty text or nullopt, and the tests pin those results too.
 */
#include "core/views/article_reading.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pw {
namespace {

// The tag is found in either case and with attributes. A second style element is ignored, and one
// without an end tag counts as no style.
TEST(ArticleReading, TemplateStyleIsTheFirstStyleElementsText) {
    struct Case {
        std::string xsl, style;
    };
    const std::vector<Case> cases = {
        {"<head><style type=\"text/css\">body { color: red; }</style><style>x</style>",
         "body { color: red; }"},
        {"<STYLE>a{}</STYLE>", "a{}"},
        {"<xsl:stylesheet><html/></xsl:stylesheet>", ""},
        {"<style>never closed", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TemplateStyle(c.xsl), c.style) << c.xsl;
}

// Title, link, feed title and author are escaped, while the body and the style go into the page as
// given. The caller therefore has to pass a body that is ready to show.
TEST(ArticleReading, PageEscapesTheFeedsTextsAndLinksOnlyWebAddresses) {
    Article a;
    a.Title = "<script>alert(1)</script> & more";
    a.Link = "https://example.org/a?x=1&y=\"2\"";
    a.FeedTitle = "Feed <b>";
    a.Author = "Ann";
    const std::string page = ArticlePageHtml(a, "<p>body</p>", "body{color:#123}", "19 Dec");
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; more"), std::string::npos);
    EXPECT_NE(page.find("href=\"https://example.org/a?x=1&amp;y=&quot;2&quot;\""),
              std::string::npos);
    EXPECT_NE(page.find("Feed &lt;b&gt; &middot; Ann &middot; 19 Dec"), std::string::npos);
    EXPECT_NE(page.find("<style type=\"text/css\">body{color:#123}</style>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"text\"><p>body</p></div>"), std::string::npos);

    // Links with other schemes, and an empty link, leave no href in the page at all.
    for (const char* link : {"javascript:alert(1)", "data:text/html,x", "file:///etc/passwd", ""}) {
        a.Link = link;
        EXPECT_EQ(ArticlePageHtml(a, "", "", "").find("href"), std::string::npos) << link;
    }
}

// Without a current row the search starts at row 0. From row 2 there is no unread row below, and
// the search does not go round to row 0.
TEST(ArticleReading, NextUnreadRowLooksBelowTheCurrentRowOnly) {
    std::vector<ArticleSummary> rows(4);
    rows[0].Read = false;
    rows[1].Read = true;
    rows[2].Read = false;
    rows[3].Read = true;
    EXPECT_EQ(NextUnreadRow(rows, std::nullopt), 0u);
    EXPECT_EQ(NextUnreadRow(rows, 0), 2u);
    EXPECT_EQ(NextUnreadRow(rows, 2), std::nullopt);
    EXPECT_EQ(NextUnreadRow({}, std::nullopt), std::nullopt);
}

// The search starts after the given feed, goes round the order and passes over feeds in skip. A
// feed missing from the unread map counts as having none.
TEST(ArticleReading, NextFeedWithUnreadGoesRoundTheTreeOrder) {
    const std::vector<int32_t> order = {5, 3, 9, 7};
    const std::map<int32_t, int64_t> unread = {{5, 2}, {9, 0}, {7, 1}};
    struct Case {
        int32_t from;
        std::vector<int32_t> skip;
        std::optional<int32_t> next;
    };
    const std::vector<Case> cases = {
        {5, {5}, 7},  // 3 has none, 9 has zero
        {7, {7}, 5},  // round to the top
        {7, {}, 5},   //
        {7, {5, 7}, std::nullopt},
        {42, {}, 5},  // not in the tree: from the top
        {3, {3}, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextFeedWithUnread(order, unread, c.from, c.skip), c.next) << c.from;
    EXPECT_EQ(NextFeedWithUnread({}, unread, 5, {}), std::nullopt);
}

// Units step by 1024 with one decimal, so 1536 / 1024 gives 1.5 KB. Zero and negative sizes count
// as unknown.
TEST(ArticleReading, SizeTextReadsLikeAFileManager) {
    struct Case {
        int64_t bytes;
        std::string text;
    };
    const std::vector<Case> cases = {{0, "size unknown"},   {-5, "size unknown"},
                                     {512, "512 bytes"},    {1536, "1.5 KB"},
                                     {24536678, "23.4 MB"}, {1288490189, "1.2 GB"}};
    for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace pw
