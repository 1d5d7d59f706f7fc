// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/library/script_calls.h"

namespace pw {

namespace {

// Writes the source of small scripts, each a download function with a single library call in it.
// Every generator starts from this head, passes its text values through the quoting helper, adds
// the flags as a plain decimal number where the call has them, and closes the brace. The order of
// the values must follow the parameter list of the called library function, because the call
// carries no names.
constexpr std::string_view kHead = "download() {\r\n";

std::string Quoted(std::string_view value) {
    return "\"" + EscapeScriptString(value) + "\"";
}

}  // namespace

// Line breaks and other control characters pass through unchanged.
std::string EscapeScriptString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // One pass is enough, since an added backslash is not looked at again: a backslash
        // followed by a quote comes out as three backslashes and a quote.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// The layouts differ from one generator to the next (indent, blanks after the
// commas, final line break); existing bookmarks carry these exact forms.

std::string BuildDownloadHtmlCall(std::string_view source, std::string_view referer,
                                  std::string_view stripBefore, std::string_view stripAfter,
                                  int32_t flags) {
    std::string out(kHead);
    out += "  Download_HTML(";
    // The separator can follow every value because the flags come last.
    for (std::string_view value : {source, referer, stripBefore, stripAfter})
        out += Quoted(value) + ", ";
    // This form ends at the brace, without the final CR LF of the other generators.
    out += std::to_string(flags) + ");\r\n}";
    return out;
}

std::string BuildDownloadImageCall(std::string_view source, std::string_view referer,
                                   int32_t flags) {
    std::string out(kHead);
    out += " Download_Image(" + Quoted(source) + "," + Quoted(referer) + ",";
    out += std::to_string(flags) + ");\r\n}\r\n";
    return out;
}

std::string BuildDownloadParsedImageCall(std::string_view source, std::string_view referer,
                                         std::string_view stripBefore, std::string_view stripAfter,
                                         std::string_view imageMatch, int32_t flags) {
    std::string out(kHead);
    out += "Download_Parsed_Image(";
    for (std::string_view value : {source, referer, stripBefore, stripAfter, imageMatch})
        out += Quoted(value) + ",";
    out += std::to_string(flags) + ");\r\n}\r\n";
    return out;
}

std::string BuildDownloadObjectCall(std::string_view source, std::string_view referrer,
                                    std::string_view outputHtml) {
    std::string out(kHead);
    out += "  Download_Object(" + Quoted(source) + "," + Quoted(referrer) + "," +
           Quoted(outputHtml) + ");\r\n}\r\n";
    return out;
}

std::string BuildDownloadRssCall(std::string_view source) {
    std::string out(kHead);
    out += "  Download_RSS(" + Quoted(source) + ");\r\n}\r\n";
    return out;
}

}  // namespace pw
