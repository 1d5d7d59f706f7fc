/*
 * Checks the rules that decide what the viewer shows: how the output page is filled in, where a
 * clicked address leads, which files may be served and which templates can be picked. Most of the
 * functions only turn strings into strings or decisions, while the serving and template tests need
 * real files and work in a temporary home. ViewerPlaces turns the folder settings into the places
 * that ServableItemFile then checks each path against. Refusals are reported as an empty string or
 * a Refuse kind. Home paths end in a slash throughout, since file names are appended to them
 * directly.
 */
#include "core/views/viewer_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace pw {
namespace {

TEST(ViewerRulesTest, OutputTextGetsTheTemplateAndTheTransition) {
    const std::string page = "<head>%FILTER%</head><a href='%URL_DEFAULT_RSS%'>%default_rss%</a>";
    const std::string file = "/home/u/Templates/Blue.xsl";
    const std::string links =
        "<a href='FILE:///home/u/Templates/Blue.xsl'>/home/u/Templates/Blue.xsl</a>";
    struct Case {
        int filter;
        std::string head;
    };
    // Filter numbers start at 1 for the transitions, so filter n uses entry n - 1, and 0 means
    // none and removes the placeholder. A number outside 0 to 3 leaves the placeholder in the
    // text.
    const std::vector<Case> cases = {
        {0, ""},
        {1, kFilterTransitions[0]},
        {2, kFilterTransitions[1]},
        {3, kFilterTransitions[2]},
        {4, "%FILTER%"},
        {-1, "%FILTER%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ViewerOutputText(page, file, c.filter), "<head>" + c.head + "</head>" + links);
    }
    // Placeholders match in any case, and each occurrence is replaced, not just the first.
    EXPECT_EQ(ViewerOutputText("%filter%%Filter%", file, 0), "");
    EXPECT_NE(std::string(kFilterTransitions[0]).find("Fade(Overlap=.75)"), std::string::npos);
}

TEST(ViewerRulesTest, NavigationsAreKeptRunSentOutsideOrRefused) {
    const std::string home = "/home/u/.local/share/pagewren/";
    using K = NavigationDecision::Kind;
    struct Case {
        std::string address;
        K kind;
        std::string command;
        std::string load;  // for Allow
    };
    // "res" and "int" must be in lower case, while "http" and "file" match in any case. A command
    // is recognised by how it begins, so "ANRmore" gives ANR, and an unknown one stays Internal
    // with an empty command. The home has to start the path of a file address: finding it in a
    // query or under ftp does not count, and a path that climbs out with ".." is refused.
    const std::vector<Case> cases = {
        {"res:///usr/bin/pagewren/HTML/START", K::Allow, "", "res:///usr/bin/pagewren/HTML/START"},
        {"RES:///usr/bin/pagewren/HTML/START", K::Refuse, "", ""},
        {"pagewren://home" + home + "Content/a.htm", K::Allow, "",
         "pagewren://home" + home + "Content/a.htm"},
        {"int://ANR", K::Internal, "ANR", ""},
        {"int://ANRmore", K::Internal, "ANR", ""},
        {"int://ANB", K::Internal, "ANB", ""},
        {"int://WN", K::Internal, "WN", ""},
        {"int://QUIT", K::Internal, "QUIT", ""},
        {"int://CONTINUE", K::Internal, "CONTINUE", ""},
        {"int://anr", K::Internal, "", ""},
        {"int://OTHER", K::Internal, "", ""},
        {"INT://ANR", K::Refuse, "", ""},
        {"http://example.com/strip.html", K::OpenOutside, "", ""},
        {"HTTPS://example.com/", K::OpenOutside, "", ""},
        {"mailto:maker@example.com", K::OpenOutside, "", ""},
        // Files of the home are shown through the item scheme, nothing else
        // of the disk, and no other scheme leaves the program.
        {"file://" + home + "PWOutput.htm", K::Allow, "",
         "pagewren://home" + home + "PWOutput.htm"},
        {"FILE://" + home + "Content/a%20b.htm", K::Allow, "",
         "pagewren://home" + home + "Content/a%20b.htm"},
        {"file://" + home + "Content/../../../../../etc/passwd", K::Refuse, "", ""},
        {"file:///etc/passwd", K::Refuse, "", ""},
        {"file:///etc/passwd?" + home, K::Refuse, "", ""},
        {"javascript:alert(1)", K::Refuse, "", ""},
        {"data:text/html,<p>x</p>", K::Refuse, "", ""},
        {"ftp://example.com/" + home, K::Refuse, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const NavigationDecision d = DecideNavigation(c.address, home);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.command, c.command);
        // The address to load is part of the rule only for Allow, so for the other kinds it is
        // left unchecked.
        if (c.kind == K::Allow) {
            EXPECT_EQ(d.address, c.load);
        }
    }
}

// The bundled path names one plain template file and nothing else.
TEST(ViewerRulesTest, TheBundledPathNamesOnlyAPlainTemplateFile) {
    // An empty name means refused. The extension matches in any case and the name keeps its
    // spelling. "%2f" is not decoded but refused for its percent sign, and a name of 70 letters
    // plus ".xsl" is too long. The entry with the null character is joined from a std::string,
    // because a plain literal would end at that character.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/:bundled/Pagewren.xsl", "Pagewren.xsl"},
        {"/:bundled/Midnight.XSL", "Midnight.XSL"},
        {"/:bundled/My template-2.xsl", "My template-2.xsl"},
        {"/:bundled/", ""},
        {"/Pagewren.xsl", ""},
        {"", ""},
        {"Pagewren.xsl", ""},
        {"/:bundledPagewren.xsl", ""},
        {"/:bundled/.xsl", ""},
        {"/:bundled/../Pagewren.xsl", ""},
        {"/:bundled/a/Pagewren.xsl", ""},
        {"/:bundled/Pagewren.xsl.htm", ""},
        {"/:bundled/..xsl", ""},
        {"/:bundled/pass%2fwd.xsl", ""},
        {std::string("/:bundled/a") + '\0' + "b.xsl", ""},
        {"/:bundled/" + std::string(70, 'a') + ".xsl", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(BundledTemplateName(path), name) << path;
}

// The item scheme serves the output page and files of the content, support
// and template folders, and nothing else of the disk however the path is
// written.
TEST(ViewerRulesTest, TheItemSchemeServesOnlyTheFoldersOfItems) {
    test::TempHome temp;
    const std::string& home = temp.Path();
    namespace fs = std::filesystem;
    // The files that must be refused are created as well, so that their refusal comes from the
    // rules and not from a missing file.
    for (const char* file :
         {"PWOutput.htm", "Content/Strip/a.htm", "Support/s.css", "Templates/Pagewren.xsl",
          "Data/pagewren.db", "key", "Pagewren.ERR", "other.txt", "Content/Strip/.hidden"})
        ASSERT_TRUE(test::WriteFile(home + file, "x"));
    // Three links with names inside the content folder: two lead out of it and one stays in. Only
    // a check of the resolved target can tell them apart.
    fs::create_symlink("/etc/passwd", home + "Content/Strip/passwd");
    fs::create_symlink(home + "Data", home + "Content/data");
    fs::create_symlink(home + "Content/Strip/a.htm", home + "Content/link.htm");
    // The content folder is the part of the setting before the placeholder, here "Content/", which
    // is why a file directly in it is served too.
    const ItemPlaces places =
        ViewerPlaces(home, "Content/%TITLE%/", "Support/", "Templates/", {home + "secret"});
    struct Case {
        std::string path;
        bool served;
    };
    // A path must also be written plainly. "Content/./Strip/a.htm" and "Content//Strip/a.htm" lead
    // to a file that is served under its plain path, yet both are refused.
    const std::vector<Case> cases = {
        {home + "PWOutput.htm", true},
        {home + "Content/Strip/a.htm", true},
        {home + "Content/Strip/.hidden", true},
        {home + "Content/link.htm", true},  // a link that stays inside
        {home + "Support/s.css", true},
        {home + "Templates/Pagewren.xsl", true},
        {home + "Content/Strip/", false},  // no folder listings
        {home + "Content", false},
        {home + "Data/pagewren.db", false},
        {home + "key", false},
        {home + "Pagewren.ERR", false},
        {home + "other.txt", false},
        {home + "Content/Strip/passwd", false},
        {home + "Content/data/pagewren.db", false},
        {home + "Content/../Data/pagewren.db", false},
        {home + "Content/./Strip/a.htm", false},
        {home + "Content//Strip/a.htm", false},
        {home + "Content/Strip/missing.htm", false},
        {"/etc/passwd", false},
        {"Content/Strip/a.htm", false},
        {"", false},
        {home + "Content/Strip/a.htm" + std::string(1, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(!ServableItemFile(c.path, places).empty(), c.served);
    }
    // A content folder setting that names the home itself still keeps the
    // program's files out.
    const ItemPlaces wide = ViewerPlaces(home, "%TITLE%/", "Support/", "Templates/");
    // With nothing before the placeholder the content folder is the home itself, so other.txt,
    // refused above, is now served. The database, key and error log stay refused, so they must be
    // excluded by themselves and not merely by lying outside the folder.
    EXPECT_FALSE(ServableItemFile(home + "other.txt", wide).empty());
    EXPECT_TRUE(ServableItemFile(home + "Data/pagewren.db", wide).empty());
    EXPECT_TRUE(ServableItemFile(home + "key", wide).empty());
    EXPECT_TRUE(ServableItemFile(home + "Pagewren.ERR", wide).empty());
}

TEST(ViewerRulesTest, ItemPagesCarryAPolicyBeforeAnythingTheySay) {
    const std::string policy = ItemPagePolicy(true);
    for (const char* part :
         {"script-src 'none'", "connect-src pagewren:;", "frame-src 'none'", "form-action 'none'",
          "object-src 'none'", "img-src pagewren: data: http: https:"})
        EXPECT_NE(policy.find(part), std::string::npos) << part;
    // The argument decides whether pictures may come from the web; without it the policy names no
    // http source.
    EXPECT_EQ(ItemPagePolicy(false).find("http:"), std::string::npos);
    const std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"P\">";
    // A policy in a meta tag governs only what follows it, so it has to stand before the page's
    // first script. A doctype stays in front of it, because a page with a tag before its doctype
    // is laid out in quirks mode.
    EXPECT_EQ(WithItemPolicy("<html><script>x</script>", "P"), meta + "<html><script>x</script>");
    EXPECT_EQ(WithItemPolicy("  <!DOCTYPE html><p>", "P"), "  <!DOCTYPE html>" + meta + "<p>");
    EXPECT_EQ(WithItemPolicy("", "P"), meta);
    // The percent sign is escaped as well, to "%25", or "%x" in a file name would be read as the
    // start of an escape. Slashes stay as they are.
    EXPECT_EQ(ItemAddress("/home/u/a b/%x.htm"), "pagewren://home/home/u/a%20b/%25x.htm");
}

TEST(ViewerRulesTest, TemplatesAreTheXslFilesNamedWithoutTheirExtension) {
    test::TempHome home;
    const std::string folder = TemplateFolder(home.Path(), "Templates/");
    EXPECT_EQ(folder, home.Path() + "Templates/");
    // An absolute setting is not put under the home; it only gets its closing slash.
    EXPECT_EQ(TemplateFolder(home.Path(), "/srv/t"), "/srv/t/");
    EXPECT_TRUE(DiscoverTemplates(folder).empty());  // no folder yet

    ASSERT_TRUE(test::WriteFile(folder + "Blue.xsl", "x"));
    ASSERT_TRUE(test::WriteFile(folder + "Dark.Night.xsl", "x"));
    ASSERT_TRUE(test::WriteFile(folder + "notes.txt", "x"));
    // A folder with the right ending must not be offered as a template.
    std::filesystem::create_directories(folder + "Folder.xsl");
    std::vector<std::string> names = DiscoverTemplates(folder);
    // Directory listings come in no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Blue", "Dark.Night"}));

    // The result is an index into the list. An unknown name falls back to 0, and -1 comes back for
    // an empty list, so callers have to check before indexing.
    EXPECT_EQ(names[SelectTemplate(names, "Dark.Night")], "Dark.Night");
    EXPECT_EQ(SelectTemplate(names, "dark.night"), 0);  // exact case only: the first
    EXPECT_EQ(SelectTemplate({}, "Blue"), -1);
}

}  // namespace
}  // namespace pw
