// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/feeds/article_html.h"

namespace pw::test {
namespace {

// Feeds pieces of HTML to SanitizeArticleHtml and compares the whole returned text with a literal,
// so attribute order, quoting and escaping count as much as which elements survive. The rows of
// the table go through one loop against the same base address, which relative links and pictures
// are resolved with. Two further tests take an empty base, and input that is empty or nested
// thousands deep.
struct SanitizeCase {
    const char* name;
    const char* html;
    const char* expected;
};

constexpr const char* kBase = "http://example.org/blog/post.html";

TEST(ArticleHtmlTest, KeepsReadingMarkupAndDropsEverythingThatActs) {
    // Several rows mark two sides of one rule. A data:image address stays in an img but goes from
    // a link; a script loses its text while an unknown element keeps it. The "&#9;" inside
    // "java&#9;script" is a tab, so the scheme has to be judged after entities are read and blanks
    // dropped. A link gets its rel even when its href goes.
    const std::vector<SanitizeCase> cases = {
        {"text and emphasis", "Plain <b>bold</b> <em>em</em> <i>i</i> &amp; more",
         "Plain <b>bold</b> <em>em</em> <i>i</i> &amp; more"},
        {"structure",
         "<h2>Head</h2><ul><li>one</li></ul><blockquote>q</blockquote><pre><code>x</code></pre>",
         "<h2>Head</h2><ul><li>one</li></ul><blockquote>q</blockquote><pre><code>x</code></pre>"},
        {"table", "<table><tr><td colspan=\"2\" onclick=\"x()\">c</td></tr></table>",
         "<table><tr><td colspan=\"2\">c</td></tr></table>"},
        {"relative link made absolute", "<a href=\"../other.html\" target=\"_top\">o</a>",
         "<a href=\"http://example.org/other.html\" rel=\"noopener noreferrer\">o</a>"},
        {"mailto kept", "<a href=\"mailto:a@example.org\">m</a>",
         "<a href=\"mailto:a@example.org\" rel=\"noopener noreferrer\">m</a>"},
        {"image made absolute", "<img src=\"/pic.png\" alt=\"p\" onerror=\"steal()\">",
         "<img src=\"http://example.org/pic.png\" alt=\"p\">"},
        {"data image kept", "<img src=\"data:image/png;base64,AAAA\">",
         "<img src=\"data:image/png;base64,AAAA\">"},
        {"script gone with its text", "a<script>alert(1)</script>b", "ab"},
        {"style gone with its text", "a<style>body{display:none}</style>b", "ab"},
        {"frames and objects gone",
         "<iframe src=\"http://evil/\">x</iframe><object data=\"x\"><embed src=\"y\"></object>z",
         "z"},
        {"forms gone",
         "<form action=\"http://evil/\"><input name=\"p\"><button>Go</button></form>after",
         "after"},
        {"meta, link and base gone",
         "<meta http-equiv=\"refresh\" content=\"0;url=http://evil/\"><link rel=\"stylesheet\" "
         "href=\"x\"><base href=\"http://evil/\">t",
         "t"},
        {"event and style attributes gone",
         "<p onmouseover=\"x()\" style=\"position:fixed\" class=\"c\">p</p>", "<p>p</p>"},
        {"javascript address gone", "<a href=\"javascript:alert(1)\">j</a>",
         "<a rel=\"noopener noreferrer\">j</a>"},
        {"javascript hidden by blanks gone", "<a href=\" java&#9;script:alert(1)\">j</a>",
         "<a rel=\"noopener noreferrer\">j</a>"},
        {"upper-case scheme gone", "<a href=\"JAVASCRIPT:alert(1)\">j</a>",
         "<a rel=\"noopener noreferrer\">j</a>"},
        {"data page gone", "<a href=\"data:text/html,<script>x</script>\">d</a>",
         "<a rel=\"noopener noreferrer\">d</a>"},
        {"data image as a link gone", "<a href=\"data:image/png;base64,AA\">d</a>",
         "<a rel=\"noopener noreferrer\">d</a>"},
        {"file address gone", "<img src=\"file:///etc/passwd\">", "<img>"},
        {"svg gone", "<svg onload=\"x()\"><script>y</script></svg>s", "s"},
        {"unknown element keeps its text", "<font color=\"red\"><blink>t</blink></font>", "t"},
        {"comments gone", "a<!-- <script>x</script> -->b", "ab"},
        {"markup in text escaped", "5 &lt; 6 &amp;&amp; &lt;script&gt;",
         "5 &lt; 6 &amp;&amp; &lt;script&gt;"},
        {"attribute quotes escaped", "<img src=\"/a.png\" alt='say \"hi\"'>",
         "<img src=\"http://example.org/a.png\" alt=\"say &quot;hi&quot;\">"},
        {"unclosed tags closed", "<p><b>open", "<p><b>open</b></p>"},
    };
    for (const SanitizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SanitizeArticleHtml(c.html, kBase), c.expected);
    }
}

TEST(ArticleHtmlTest, WithoutABaseRelativeAddressesGo) {
    // They would resolve against the viewer's own scheme.
    EXPECT_EQ(SanitizeArticleHtml("<a href=\"x.html\">x</a><img src=\"/p.png\">", ""),
              "<a rel=\"noopener noreferrer\">x</a><img>");
    // An address with a scheme of its own needs no base, so it comes through unchanged.
    EXPECT_EQ(SanitizeArticleHtml("<a href=\"https://example.org/x\">x</a>", ""),
              "<a href=\"https://example.org/x\" rel=\"noopener noreferrer\">x</a>");
}

TEST(ArticleHtmlTest, EmptyAndDeepInputEndWell) {
    EXPECT_EQ(SanitizeArticleHtml("", kBase), "");
    // Here the script's text "x()" survives, unlike in the table above, but its tags do not: the
    // expected text holds no markup at all. None of the 5000 elements is closed either.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<div>";
    deep += "core<script>x()</script>";
    // Deeper than the parser follows: the text stays, as text.
    EXPECT_EQ(SanitizeArticleHtml(deep, kBase), "corex()");
}

}  // namespace
}  // namespace pw::test
