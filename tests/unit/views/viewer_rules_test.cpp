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
    EXPECT_EQ(ViewerOutputText("%filter%%Filter%", file, 0), "");
    EXPECT_NE(std::string(kFilterTransitions[0]).find("Fade(Overlap=.75)"), std::string::npos);
}

TEST(ViewerRulesTest, NavigationsAreKeptRunOrSentOutside) {
    const std::string home = "/home/u/.local/share/pagewren/";
    using K = NavigationDecision::Kind;
    struct Case {
        std::string address;
        K kind;
        std::string command;
    };
    const std::vector<Case> cases = {
        {"res:///usr/bin/pagewren/HTML/START", K::Allow, ""},
        {"RES:///usr/bin/pagewren/HTML/START", K::OpenOutside, ""},
        {"int://ANR", K::Internal, "ANR"},
        {"int://ANRmore", K::Internal, "ANR"},
        {"int://ANB", K::Internal, "ANB"},
        {"int://WN", K::Internal, "WN"},
        {"int://QUIT", K::Internal, "QUIT"},
        {"int://CONTINUE", K::Internal, "CONTINUE"},
        {"int://anr", K::Internal, ""},
        {"int://OTHER", K::Internal, ""},
        {"INT://ANR", K::OpenOutside, ""},
        {"http://example.com/strip.html", K::OpenOutside, ""},
        {"file://" + home + "PWOutput.htm", K::Allow, ""},
        {"FILE://" + std::string("/HOME/U/.LOCAL/SHARE/PAGEWREN/") + "Content/x.htm", K::Allow, ""},
        {"file:///etc/passwd", K::OpenOutside, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const NavigationDecision d = DecideNavigation(c.address, home);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.command, c.command);
    }
}

TEST(ViewerRulesTest, TemplatesAreTheXslFilesNamedWithoutTheirExtension) {
    test::TempHome home;
    const std::string folder = TemplateFolder(home.Path(), "Templates/");
    EXPECT_EQ(folder, home.Path() + "Templates/");
    EXPECT_EQ(TemplateFolder(home.Path(), "/srv/t"), "/srv/t/");
    EXPECT_TRUE(DiscoverTemplates(folder).empty());  // no folder yet

    ASSERT_TRUE(test::WriteFile(folder + "Blue.xsl", "x"));
    ASSERT_TRUE(test::WriteFile(folder + "Dark.Night.xsl", "x"));
    ASSERT_TRUE(test::WriteFile(folder + "notes.txt", "x"));
    std::filesystem::create_directories(folder + "Folder.xsl");
    std::vector<std::string> names = DiscoverTemplates(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Blue", "Dark.Night"}));

    EXPECT_EQ(names[SelectTemplate(names, "Dark.Night")], "Dark.Night");
    EXPECT_EQ(SelectTemplate(names, "dark.night"), 0);  // exact case only: the first
    EXPECT_EQ(SelectTemplate({}, "Blue"), -1);
}

}  // namespace
}  // namespace pw
