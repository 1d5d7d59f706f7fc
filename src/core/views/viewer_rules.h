#pragma once

// The viewer's rules without widgets: which template a folder offers, the
// output text an item becomes, and where a navigation goes.

#include <string>
#include <vector>

namespace pw {

// The page transitions that replace %FILTER% (Filter setting 1 to 3).
extern const char* const kFilterTransitions[3];
// The one output file the viewer shows items from, in the home folder.
constexpr const char* kOutputFileName = "PWOutput.htm";

// The templates of a folder: every regular "*.xsl" file, named without its
// extension (from the last "."), in the folder's order.
std::vector<std::string> DiscoverTemplates(const std::string& templateFolder);
// The entry the Template box selects: the one equal to `templateName`
// (case-sensitive), else the first; -1 when there is none.
int SelectTemplate(const std::vector<std::string>& names, const std::string& templateName);
// The template folder: the TemplatePathName setting, relative to the home
// folder unless it begins with "/". Ends with "/".
std::string TemplateFolder(const std::string& homeFolder, const std::string& templatePathName);

// The item's output text as the viewer writes it: %DEFAULT_RSS% becomes the
// template file path, %URL_DEFAULT_RSS% its file address, %FILTER% the
// transition of `filter` (0 removes it, other values leave it), all ignoring
// case.
std::string ViewerOutputText(const std::string& output, const std::string& templateFile,
                             int filter);

// What the viewer does with a navigation.
struct NavigationDecision {
    enum Kind { Allow, Internal, OpenOutside } kind = Allow;
    std::string command;  // for Internal: "ANR", "ANB", "WN", "QUIT", "CONTINUE" or "" (swallowed)
};
// res: pages and addresses inside the home folder stay in the viewer;
// "int://" addresses run their command; anything else goes to the desktop's
// browser.
NavigationDecision DecideNavigation(const std::string& address, const std::string& homeFolder);

}  // namespace pw
