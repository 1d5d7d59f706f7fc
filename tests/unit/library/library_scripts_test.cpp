// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/engine/tag_list.h"
#include "core/engine/text_routines.h"
#include "core/library/library_texts.h"
#include "core/library/script_calls.h"
#include "core/script/builtin_table.h"
#include "core/script/interp.h"

namespace pw {
namespace {

// Arguments each built-in reads (the calling convention of the table).
const std::map<std::string, int> kArgumentCounts = {
    {"get_http", 3},
    {"format_counter", 2},
    {"parse", 3},
    {"strip_data", 2},
    {"process_tags", 1},
    {"get_tag", 1},
    {"strpos", 2},
    {"strlen", 1},
    {"strcat", 2},
    {"substr", 3},
    {"strreplace", 4},
    {"strtoint", 1},
    {"inttostr", 1},
    {"add_output", 1},
    {"clear_output", 0},
    {"process_output", 0},
    {"save_file", 2},
    {"file_exists", 1},
    {"set_useragent", 1},
    {"log_error", 1},
    {"set_extension", 1},
    {"combine_url", 2},
    {"strip_html", 0},
    {"load_data", 1},
    {"check_bit", 2},
    {"set_bit", 2},
    {"rss_parse", 2},
    {"upgrade_rss", 0},
    {"rss_check_changes", 2},
    {"update_script_variable", 2},
    {"exchange_extension", 1},
    {"set_next_download", 4},
    {"day_of_week", 1},
    {"get_pw_update", 2},
    {"set_counter", 1},
    {"pw_support", 2},
};

// Stand-ins for the engine's routines: each reads its arguments through the
// interpreter, logs the call and answers like the real one would. The text
// routines are the real ones, over a page that `get_http` "fetches".
class ScriptWorld {
  public:
    std::deque<int> httpResults;               // what get_http answers, in order (then 0)
    std::map<std::string, std::string> pages;  // address -> page text
    // The answer of rss_parse. With 1 the feed script goes on to write its page and save; with 0
    // it stops right there, without logging a failure.
    int rssResult = 1;
    // Every built-in call in order, written as name(first|second). The tests compare the whole
    // list, so an extra, missing or reordered call fails.
    std::vector<std::string> calls;
    // Errors raised by the interpreter itself, as "kind: message". A script's own log_error is an
    // ordinary built-in and shows up in calls instead.
    std::vector<std::string> errors;
    // The full texts given to add_output, kept because calls holds only the start of a long
    // argument.
    std::vector<std::string> output;

    ScriptWorld() : table_(BuiltinTable::Standard()) {
        for (const auto& [name, count] : kArgumentCounts) {
            // The handler copies name and count, as it outlives the loop, but it refers to this
            // object by pointer. A world must therefore stay where it was built for as long as its
            // table is used.
            table_.Bind(name, [this, name = name, count = count](TCInterp& interp) {
                interp.BeginArgs();
                std::vector<std::string> args;
                // How many arguments are read comes from the map above, not from the script, so a
                // wrong count there would show as a changed entry in calls.
                for (int i = 0; i < count; ++i) args.push_back(interp.NextArg().AsText());
                interp.EndArgs();
                Log(name, args);
                return Answer(name, args);
            });
        }
    }

    bool Run(const std::string& script, const std::string& cookies = "") {
        // Guards the map above: a built-in that is in the standard table but has no entry there
        // stays unbound and is reported here.
        EXPECT_TRUE(table_.Unbound().empty());
        // Each run gets a new interpreter, while the logs, the page buffer and the tag list belong
        // to the world and carry over to a second run.
        TCInterp interp;
        interp.SetEntryName("download");
        interp.SetBuiltins(&table_);
        interp.SetOnError([this](int kind, const std::string& message) {
            errors.push_back(std::to_string(kind) + ": " + message);
        });
        // The globals that the library texts may read, set before the run starts. Cookies takes
        // the argument of this method, and the parsed image case finds it again as the third
        // argument of its second get_http.
        const std::vector<std::pair<const char*, Variant>> predefined = {
            {"Cookies", Variant(cookies)},
            {"ProcessDay", Variant(37957)},
            {"CurrentDate", Variant(37957)},
            {"Counter", Variant(3)},
            {"Content_Id", Variant(12)},
            {"Author", Variant("An Author")},
            {"Title", Variant("Daily")},
            {"HandlingType", Variant(0)},
            {"FileType", Variant(1)},
            {"FALSE", Variant(0)},
            {"TRUE", Variant(1)},
        };
        for (const auto& [name, value] : predefined) interp.SetGlobal(name, value);
        // The library text is chosen by looking at the script and appended behind it, so both are
        // run as one source with the call line first.
        return interp.Run(script + std::string(LibraryTextFor(script)));
    }

  private:
    void Log(const std::string& name, const std::vector<std::string>& args) {
        std::string entry = name + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            // Empty arguments keep their separators: "get_http(strip.gif||)" is a call with three
            // arguments, the last two empty.
            if (i > 0) entry += "|";
            // Long page texts are logged by their start.
            entry += args[i].size() > 24 ? args[i].substr(0, 24) + "..." : args[i];
        }
        calls.push_back(entry + ")");
    }

    Variant Answer(const std::string& name, const std::vector<std::string>& args) {
        if (name == "get_http") {
            int result = 0;
            // Once the queue is used up the answer is 0, so a script that fetches more often than
            // its case foresees sees a failed download.
            if (!httpResults.empty()) {
                result = httpResults.front();
                httpResults.pop_front();
            }
            // Each fetch replaces the buffer, also a failed one, which leaves it empty. A
            // successful fetch of an address without a page gives empty text too, which is enough
            // for the cases that only follow the calls. Looking with count first keeps the map
            // from gaining an entry for the unknown address.
            buffer_ = result == 1 && pages.count(args[0]) ? pages[args[0]] : "";
            return Variant(result);
        }
        if (name == "strip_data") {
            // The result goes back into the buffer, so the second cut works on what the first one
            // left over.
            buffer_ = StripData(buffer_, args[0], args[1]);
            return Variant(0);
        }
        if (name == "process_tags") {
            // Fills the list that get_tag reads from afterwards; a script has to call the two in
            // this order.
            ProcessTags(buffer_, args[0], tags_);
            return Variant(0);
        }
        // Successive calls hand out the pictures in page order: logo.gif, strip1.gif, then an
        // empty text when none is left, which is how the script's search ends.
        if (name == "get_tag") return Variant(GetTag(tags_, args[0]));
        if (name == "strpos") return Variant(StrPos(args[0], args[1]));
        if (name == "combine_url") return Variant(CombineUrl(args[0], args[1]));
        if (name == "check_bit") return Variant(CheckBit(StrToInt(args[0]), StrToInt(args[1])));
        // Adds to the name rather than swapping its ending, so that every retry can be told apart
        // in the log: strip.gif, strip.gif.jpg, strip.gif.jpg.jpg.
        if (name == "exchange_extension") return Variant(args[0] + ".jpg");
        if (name == "rss_parse") return Variant(rssResult);
        if (name == "pw_support") return Variant(1);
        // Doesn't return here: add_output shares the 0 below with the built-ins that have no
        // answer of their own.
        if (name == "add_output") output.push_back(args[0]);
        return Variant(0);
    }

    BuiltinTable table_;
    std::string buffer_;
    TagList tags_;
};

const char* const kFailure = "log_error(Unable to Download %TITL...)";
// Cut after 24 characters by the log, as the text above is, which is why it ends in a lone percent
// sign before the dots.
const char* const kSave = "save_file(%FULLFEATUREPATH%%FILE%%...|0)";

TEST(LibraryScripts, EveryLibraryTextRunsAfterItsCallLineAndCallsTheRightRoutines) {
    struct Case {
        const char* name;
        std::string script;
        std::deque<int> httpResults;
        int rssResult;
        std::vector<std::string> calls;
    };
    // The first picture doesn't contain "strip" and the second does, so a search for it has to
    // pass over one before it matches. The differing quotes and letter case make the tag reader
    // cope with both spellings.
    const std::string page = "<html><body><img src='logo.gif'><IMG SRC=\"strip1.gif\" ></body>";
    // The numeric options are bit sets counted from 1. For the HTML calls 6 has bits 2 and 3 set,
    // which choose BeforeLast and AfterFirst, and bit 1 clear, so strip_html is not called; 1 is
    // the exact opposite. For the plain image, bit 1 allows the retries with another extension.
    // For the parsed image, bits 1 and 2 choose the cuts, so 3 gives BeforeLast and AfterFirst.
    const std::vector<Case> cases = {
        {"html, last before and first after",
         BuildDownloadHtmlCall("today.html", "", "<td class=\"strip\">", "</td>", 6),
         {1},
         1,
         {"get_http(today.html||)", "check_bit(6|2)", "strip_data(BeforeLast|<td class=\"strip\">)",
          "check_bit(6|3)", "strip_data(AfterFirst|</td>)", "check_bit(6|1)",
          "add_output(<html><head>%FILTER%</he...)", "process_output()"}},
        {"html as text",
         BuildDownloadHtmlCall("today.html", "", "<b>", "</b>", 1),
         {1},
         1,
         {"get_http(today.html||)", "check_bit(1|2)", "strip_data(BeforeFirst|<b>)",
          "check_bit(1|3)", "strip_data(AfterLast|</b>)", "check_bit(1|1)", "strip_html()",
          "add_output(<html><head>%FILTER%</he...)", "process_output()"}},
        {"html not fetched",
         BuildDownloadHtmlCall("today.html", "", "<b>", "</b>", 1),
         {0},
         1,
         {"get_http(today.html||)", kFailure}},
        {"image after two extension swaps",
         BuildDownloadImageCall("strip.gif", "today.html", 1),
         {0, 0, 1},
         1,
         {"get_http(strip.gif|today.html|)", "check_bit(1|1)", "exchange_extension(strip.gif)",
          "get_http(strip.gif.jpg|today.html|)", "exchange_extension(strip.gif.jpg)",
          "get_http(strip.gif.jpg.jpg|today.html|)", "add_output(<html><head>%FILTER%</he...)",
          kSave}},
        {"image without retries",
         BuildDownloadImageCall("strip.gif", "", 0),
         {0},
         1,
         {"get_http(strip.gif||)", "check_bit(0|1)", kFailure}},
        {"parsed image",
         BuildDownloadParsedImageCall("http://host/a/today.html", "", "<body>", "</body>", "strip",
                                      0),
         {1, 1},
         1,
         {"get_http(http://host/a/today.html||)", "check_bit(0|1)",
          "strip_data(BeforeFirst|<body>)", "check_bit(0|2)", "strip_data(AfterLast|</body>)",
          "process_tags(i)", "get_tag(i)", "strpos(logo.gif|strip)", "get_tag(i)",
          "strpos(strip1.gif|strip)", "combine_url(strip1.gif|http://host/a/today.html)",
          "get_http(http://host/a/strip1.gif|http://host/a/today.html|Cookie: k=v)",
          "add_output(<html><head>%FILTER%</he...)", kSave}},
        {"parsed image without a match",
         BuildDownloadParsedImageCall("http://host/a/today.html", "", "<body>", "</body>", "comic",
                                      3),
         {1},
         1,
         {"get_http(http://host/a/today.html||)", "check_bit(3|1)", "strip_data(BeforeLast|<body>)",
          "check_bit(3|2)", "strip_data(AfterFirst|</body>)", "process_tags(i)", "get_tag(i)",
          "strpos(logo.gif|comic)", "get_tag(i)", "strpos(strip1.gif|comic)", "get_tag(i)",
          "strpos(|comic)", kFailure}},
        {"object",
         BuildDownloadObjectCall("movie.swf", "today.html", "<embed src=\"%FILE%\">"),
         {1},
         1,
         {"get_http(movie.swf|today.html|)", "add_output(<html><head>%FILTER%</he...)",
          "add_output(<embed src=\"%FILE%\">)", "add_output(<br>Copyright &copy;%YYY...)", kSave}},
        {"feed",
         BuildDownloadRssCall("feed.xml"),
         {1},
         1,
         {"get_http(feed.xml||)", "rss_parse(%FULLFEATUREPATH%%FILE%%...|1)",
          "add_output(<html><head>%FILTER%<tit...)", kSave}},
        {"feed unchanged",
         BuildDownloadRssCall("feed.xml"),
         {1},
         0,
         {"get_http(feed.xml||)", "rss_parse(%FULLFEATUREPATH%%FILE%%...|1)"}},
        {"comic",
         "download() {\r\n Download_Comic(\"strip.gif\",\"today.html\",\"support.js\","
         "\"<img src='%FILE%'>\",1);\r\n}\r\n",
         {1},
         1,
         {"pw_support(support.js|0)", "get_http(strip.gif|today.html|)", "check_bit(1|1)",
          "add_output(<img src='%FILE%'>)", kSave}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, as the log, the queue of answers and the buffer would
        // otherwise carry over from the case before.
        ScriptWorld world;
        world.httpResults = c.httpResults;
        world.rssResult = c.rssResult;
        world.pages["http://host/a/today.html"] = page;
        // A failed download is no script error: the cases that end in log_error must also run to
        // their end and return true.
        EXPECT_TRUE(world.Run(c.script, "Cookie: k=v"));
        EXPECT_EQ(world.errors, std::vector<std::string>{});
        EXPECT_EQ(world.calls, c.calls);
    }
}

TEST(LibraryScripts, FeedPageStringSpansThreeLinesAndUnescapesItsQuotes) {
    ScriptWorld world;
    world.httpResults = {1};
    ASSERT_TRUE(world.Run(BuildDownloadRssCall("feed.xml")));
    ASSERT_EQ(world.errors, std::vector<std::string>{});
    // Stops before output[0] is touched if the script wrote nothing, and also shows that the page
    // is written in a single call.
    ASSERT_EQ(world.output.size(), 1u);
    const std::string& html = world.output[0];
    // Only blanks stand between the title and the script element, so the first line of the string
    // joins the second without a line break. The checks further down expect a carriage return and
    // line feed inside the later part.
    EXPECT_TRUE(html.starts_with("<html><head>%FILTER%<title>Pagewren</title>          <script"));
    EXPECT_TRUE(html.ends_with("<div id='target' /></body></html>"));
    // Built with plain double quotes: finding it shows that the escaped quotes of the script's
    // string were turned back into ordinary ones.
    const std::string link = std::string("<a href=\"mailto:") + PAGEWREN_REPORT_EMAIL + "\">";
    EXPECT_NE(html.find(link), std::string::npos);
    EXPECT_NE(html.find("'javascript'>\r\n          function init() {"), std::string::npos);
    EXPECT_NE(html.find("          }\r\n         </script>"), std::string::npos);
}

}  // namespace
}  // namespace pw
