#pragma once

// The viewer's rules without widgets: which template a folder offers, the
// output text an item becomes, and where a navigation goes.

#include <string>
#include <string_view>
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

// What the viewer does with a navigation the user asked for.
struct NavigationDecision {
    enum Kind { Allow, Internal, OpenOutside, Refuse } kind = Allow;
    std::string command;  // for Internal: "ANR", "ANB", "WN", "QUIT", "CONTINUE" or "" (swallowed)
    std::string address;  // for Allow: what to load (a file of the home becomes an item address)
};
// res: pages and item addresses stay in the viewer, and so does a file:
// address inside the home folder (as an item address); "int://" addresses
// run their command; http, https and mailto addresses go to the desktop's
// browser; anything else (other files, other schemes) is refused.
NavigationDecision DecideNavigation(const std::string& address, const std::string& homeFolder);

}  // namespace pw

namespace pw {

// Where the viewer's item scheme may read: the output page and every file
// below the content, support and template folders, never the program's own
// files (the data folder, the log, the lock, the key) even when a folder
// setting names the home itself.
struct ItemPlaces {
    std::string outputFile;
    std::vector<std::string> folders;    // absolute, normalised, without trailing "/"
    std::vector<std::string> forbidden;  // the same
};
// From the home folder and the FeaturePathName, SupportPathName and
// TemplatePathName settings (each counts up to its first code); `extra`
// names more forbidden paths.
ItemPlaces ViewerPlaces(const std::string& homeFolder, const std::string& featurePathName,
                        const std::string& supportPathName, const std::string& templatePathName,
                        const std::vector<std::string>& extra = {});

// The file the item scheme serves for an address path (already decoded):
// an absolute path without "." or ".." parts naming a regular file inside
// the places, also after following links. Empty when it may not be read.
std::string ServableItemFile(const std::string& path, const ItemPlaces& places);

// The template the program brings that the item scheme serves under the
// path "/:bundled/<name>" when the chosen one cannot be used (the same
// origin as the items; no path of the home starts so): a plain template file
// name ("Midnight.xsl") after that prefix; empty otherwise.
std::string BundledTemplateName(const std::string& path);
constexpr std::string_view kBundledTemplatePath = "/:bundled/";
constexpr const char* kDefaultBundledTemplate = "Pagewren.xsl";

// The address of a file through the item scheme.
constexpr const char* kItemScheme = "pagewren";
std::string ItemAddress(const std::string& file);

// The Content-Security-Policy of every item page: no script of the page,
// no connection but to the item scheme, no frame, no form, no plugin; images, styles and fonts from
// the item scheme, remote images too when `remoteImages`.
std::string ItemPagePolicy(bool remoteImages);
// The page with the policy put in as a <meta> element before anything the
// page says (after a leading doctype).
std::string WithItemPolicy(const std::string& html, const std::string& policy);

}  // namespace pw
