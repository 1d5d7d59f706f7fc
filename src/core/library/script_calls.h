// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pw {

// Makes a text safe between the double quotes of a script string literal:
// backslashes are doubled, then every double quote gets a backslash.
std::string EscapeScriptString(std::string_view text);

// The whole script of a new bookmark: a `download` function whose body is one
// call of a library function with the given values as literals.
std::string BuildDownloadHtmlCall(std::string_view source, std::string_view referer,
                                  std::string_view stripBefore, std::string_view stripAfter,
                                  int32_t flags);
std::string BuildDownloadImageCall(std::string_view source, std::string_view referer,
                                   int32_t flags);
std::string BuildDownloadParsedImageCall(std::string_view source, std::string_view referer,
                                         std::string_view stripBefore, std::string_view stripAfter,
                                         std::string_view imageMatch, int32_t flags);
std::string BuildDownloadObjectCall(std::string_view source, std::string_view referrer,
                                    std::string_view outputHtml);
std::string BuildDownloadRssCall(std::string_view source);

}  // namespace pw
