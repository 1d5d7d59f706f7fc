/*
 * Decides on plain strings and paths how the viewer fills in an item's text, where a navigation
 * goes and which files the item scheme may read. DecideNavigation judges the address text alone
 * and turns a file of the home into an item address. ViewerPlaces collects the allowed and
 * forbidden places, and ServableItemFile tests a path against them, asking the file system anew at
 * each call. ItemPagePolicy builds the policy text that WithItemPolicy can put into a page. No
 * state is kept between calls.
 */
#include "core/views/viewer_rules.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <string_view>

#include "core/base/paths.h"
#include "core/base/text.h"

namespace pw {

const char* const kFilterTransitions[3] = {
    "<META http-equiv=\"Page-Enter\" "
    "CONTENT=\"progid:DXImageTransform.Microsoft.Fade(Overlap=.75)\" />",
    "<META http-equiv=\"Page-Enter\" "
    "CONTENT=\"progid:DXImageTransform.Microsoft.RandomDissolve(Duration=.5)\" />",
    "<META http-equiv=\"Page-Enter\" "
    "CONTENT=\"progid:DXImageTransform.Microsoft.GradientWipe(GradientSize=0.25,wipestyle=0,motion="
    "forward)\" />",
};

std::vector<std::string> DiscoverTemplates(const std::string& templateFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of an
    // exception, so the list is empty.
    for (const auto& entry : std::filesystem::directory_iterator(templateFolder, ec)) {
        std::error_code statError;
        if (!entry.is_regular_file(statError)) continue;
        const std::string file = entry.path().filename().string();
        // The length test comes first because size() - 4 would wrap around for a shorter name.
        if (file.size() < 4 || !EqualsNoCase(file.substr(file.size() - 4), ".xsl")) continue;
        names.push_back(file.substr(0, file.rfind('.')));
    }
    return names;
}

int SelectTemplate(const std::vector<std::string>& names, const std::string& templateName) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == templateName) return static_cast<int>(i);
    // An unknown name falls back to the first entry, so -1 means an empty list and nothing else.
    return names.empty() ? -1 : 0;
}

std::string TemplateFolder(const std::string& homeFolder, const std::string& templatePathName) {
    const std::string path = SlashPath(templatePathName);
    return WithTrailingSlash(IsAbsolutePath(path) ? path : JoinPath(homeFolder, path));
}

std::string ViewerOutputText(const std::string& output, const std::string& templateFile,
                             int filter) {
    // This leaves %URL_DEFAULT_RSS% alone, as DEFAULT follows "_" there and not "%".
    std::string text = ReplaceAllNoCase(output, "%DEFAULT_RSS%", templateFile);
    text = ReplaceAllNoCase(text, "%URL_DEFAULT_RSS%", "FILE://" + SlashPath(templateFile));
    if (filter == 0) {
        text = ReplaceAllNoCase(text, "%FILTER%", "");
    } else if (filter >= 1 && filter <= 3) {
        text = ReplaceAllNoCase(text, "%FILTER%", kFilterTransitions[filter - 1]);
    }
    return text;
}

namespace {

// Decodes in one pass, so "%2541" becomes "%41" and is not decoded again. A "%" without two hex
// digits stays as it is; that test also keeps stoi from throwing.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) != 0) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

NavigationDecision DecideNavigation(const std::string& address, const std::string& homeFolder) {
    NavigationDecision d;
    const std::string lowered = ToLowerAscii(address);
    if (address.rfind("res://", 0) == 0 ||
        lowered.rfind(std::string(kItemScheme) + "://", 0) == 0) {
        d.address = address;
        return d;
    }
    if (address.rfind("int://", 0) == 0) {
        d.kind = NavigationDecision::Internal;
        // Matches by prefix, so text after the command is ignored. An unknown command leaves the
        // name empty but is still Internal.
        for (const char* command : {"ANR", "ANB", "WN", "QUIT", "CONTINUE"}) {
            if (address.rfind(std::string("int://") + command, 0) == 0) {
                d.command = command;
                break;
            }
        }
        return d;
    }
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        if (lowered.rfind(scheme, 0) == 0) {
            d.kind = NavigationDecision::OpenOutside;
            return d;
        }
    }
    // From here on refusal is the default, and only a file address that passes the tests below
    // changes it.
    d.kind = NavigationDecision::Refuse;
    // The trailing slash keeps a neighbour out: "/home/ab/" is no prefix of "/home/abc/x".
    const std::string home = WithTrailingSlash(ToLowerAscii(SlashPath(homeFolder)));
    if (lowered.rfind("file://", 0) == 0) {
        std::string path = address.substr(7);
        // Drops nine of the ten characters, so "localhost/a.htm" keeps its slash and becomes
        // "/a.htm".
        if (path.rfind("localhost/", 0) == 0) path = path.substr(9);
        // The query and fragment are cut before decoding, so an encoded "%3F" stays part of the
        // file name. The folder tests come after decoding, so they see "%2E%2E" as "..".
        const size_t end = path.find_first_of("?#");
        if (end != std::string::npos) path.resize(end);
        path = PercentDecoded(path);
        if (ToLowerAscii(path).rfind(home, 0) == 0 && path.find("/../") == std::string::npos) {
            d.kind = NavigationDecision::Allow;
            d.address = ItemAddress(path);
        }
    }
    return d;
}

}  // namespace pw

namespace pw {

namespace {

// The size test keeps the root "/" from becoming empty.
std::string Trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// For "Comics/My%X/page" the fixed part is "Comics/My", and its folder "Comics/" is taken below
// the home. A fixed part without a slash leaves no folder of its own, and the empty rest is joined
// to the home.
std::string FolderOfSetting(const std::string& home, const std::string& setting) {
    std::string folder = SlashPath(setting);
    // Only the part before the first code is fixed; of that, the folder.
    const size_t code = folder.find('%');
    if (code != std::string::npos) folder.resize(code);
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    if (!IsAbsolutePath(folder)) folder = JoinPath(home, folder);
    return Trimmed(NormalizePath(folder));
}

// Compares text only and expects a folder without a trailing slash. "/a/b" holds "/a/b" and
// "/a/b/c" but not "/a/bc". An empty folder would match every absolute path, so callers must rule
// it out first.
bool Inside(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path.front() == '/';
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

// Resolves links, which needs an existing path; a missing or unreadable one gives an empty string
// that callers have to test.
std::string Real(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? std::string() : Trimmed(real.string());
}

}  // namespace

ItemPlaces ViewerPlaces(const std::string& homeFolder, const std::string& featurePathName,
                        const std::string& supportPathName, const std::string& templatePathName,
                        const std::vector<std::string>& extra) {
    const std::string home = WithTrailingSlash(SlashPath(homeFolder));
    ItemPlaces places;
    places.outputFile = Trimmed(NormalizePath(home + kOutputFileName));
    for (const std::string* setting : {&featurePathName, &supportPathName, &templatePathName})
        places.folders.push_back(FolderOfSetting(home, *setting));
    for (const char* name :
         {"Data", "Pagewren.ERR", "Pagewren.ERR.old", "Pagewren.lock", "Updates", "key"})
        places.forbidden.push_back(Trimmed(NormalizePath(home + name)));
    // These join the fixed names above, and ServableItemFile lets a forbidden entry win over the
    // folders.
    for (const std::string& path : extra)
        if (!path.empty()) places.forbidden.push_back(Trimmed(NormalizePath(SlashPath(path))));
    return places;
}

// Judges both the path as written and the file it resolves to, and returns the resolved one. A
// link inside an allowed folder thus cannot lead to a file outside the places.
std::string ServableItemFile(const std::string& path, const ItemPlaces& places) {
    // A NUL is refused because C file calls stop there and would see a shorter path than the one
    // tested.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return {};
    // Only plain paths: a "." or ".." part or a doubled "/" is refused, not
    // resolved, so the written path is the one that is judged.
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view part(path.data() + start, end - start);
        // A trailing slash is refused here too: for "/a/" the loop runs once more at the end and
        // finds an empty part.
        if (part.empty() || part == "." || part == "..") return {};
        start = end + 1;
    }
    const std::string real = Real(path);
    if (real.empty()) return {};
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    auto forbidden = [&](const std::string& p) {
        for (const std::string& f : places.forbidden) {
            // The written form is tested first, so an entry counts even while it does not exist
            // and cannot be resolved.
            if (Inside(p, f)) return true;
            const std::string realForbidden = Real(f);
            if (!realForbidden.empty() && Inside(p, realForbidden)) return true;
        }
        return false;
    };
    // Must come before the allowed places, since a folder setting may name the home and so take in
    // the program's own files.
    if (forbidden(path) || forbidden(real)) return {};
    // The output file lies directly in the home, so it is accepted without being in one of the
    // folders.
    if (path == places.outputFile) {
        const std::string realOutput = Real(places.outputFile);
        return real == realOutput ? real : std::string();
    }
    bool written = false;
    bool really = false;
    for (const std::string& folder : places.folders) {
        written = written || Inside(path, folder);
        const std::string realFolder = Real(folder);
        really = really || (!realFolder.empty() && Inside(real, realFolder));
    }
    // The two tests may be met by different folders, so a link from one allowed folder into
    // another is served.
    return written && really ? real : std::string();
}

std::string BundledTemplateName(const std::string& path) {
    // The "<=" asks for at least one character after the prefix.
    if (path.size() <= kBundledTemplatePath.size() ||
        path.compare(0, kBundledTemplatePath.size(), kBundledTemplatePath) != 0)
        return {};
    std::string name = path.substr(kBundledTemplatePath.size());
    constexpr std::string_view kExt = ".xsl";
    // The name must be longer than its extension, and the limit of 64 includes the extension.
    if (name.size() <= kExt.size() || name.size() > 64 ||
        !EqualsNoCase(name.substr(name.size() - kExt.size()), kExt))
        return {};
    if (name.front() == '.') return {};
    // No slash is in this set, so the result is a single file name and cannot name another folder.
    for (const char c : name) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' ||
                           c == '_' || c == '.' || c == ' ';
        if (!plain) return {};
    }
    return name;
}

std::string ItemAddress(const std::string& file) {
    std::string address = std::string(kItemScheme) + "://home";
    static const char* const kHex = "0123456789ABCDEF";
    // The unsigned type matters: a negative char would be invalid for isalnum and would index kHex
    // out of range.
    for (const unsigned char c : SlashPath(file)) {
        if (std::isalnum(c) != 0 ||
            std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 15];
        }
    }
    return address;
}

std::string ItemPagePolicy(bool remoteImages) {
    const std::string self = std::string(kItemScheme) + ":";
    // The program's own script reads the feed and the template through the
    // item scheme; the page's scripts never run, so nothing can use that to
    // reach further.
    return "default-src 'none'; script-src 'none'; connect-src " + self +
           "; frame-src 'none'; child-src 'none'; worker-src 'none'; object-src 'none'; "
           "form-action 'none'; base-uri 'none'; media-src " +
           self + "; font-src " + self + "; style-src " + self + " 'unsafe-inline'; img-src " +
           self + " data:" + (remoteImages ? " http: https:" : "");
}

// The policy goes into a double-quoted attribute and is not escaped, so it must hold no double
// quote; ItemPagePolicy uses single quotes only.
std::string WithItemPolicy(const std::string& html, const std::string& policy) {
    const std::string meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">";
    size_t at = 0;
    // Skip a byte-order mark and blanks, then a doctype, so the page keeps its mode.
    if (html.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
    while (at < html.size() && std::isspace(static_cast<unsigned char>(html[at])) != 0) ++at;
    if (html.size() - at >= 9 && EqualsNoCase(html.substr(at, 9), "<!doctype")) {
        const size_t end = html.find('>', at);
        // For "<!DOCTYPE html><p>" the element goes in at 15. A doctype that never closes puts it
        // at the end of the text.
        at = end == std::string::npos ? html.size() : end + 1;
    } else {
        at = 0;
    }
    return html.substr(0, at) + meta + html.substr(at);
}

}  // namespace pw
