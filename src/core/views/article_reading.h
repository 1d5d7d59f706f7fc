#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/articles.h"

namespace pw {

// What the window's article reader decides without widgets: the page an
// article is shown on, where "next unread" goes and how sizes read.

// The CSS of a feed template: the text of its first <style> element, so an
// article shows in the colours the user chose. Empty when it has none.
std::string TemplateStyle(std::string_view xsl);

// The page an article is shown on: the template's style, the title (a link
// to the article's address when that is a web address), the feed, author and
// date line, then `safeBody`, which must already be sanitized. The feed's
// texts are escaped here; nothing of them becomes markup.
std::string ArticlePageHtml(const Article& article, std::string_view safeBody,
                            std::string_view style, std::string_view dateText);

// The first unread row after `current` (none: from the top); nullopt when no
// unread row follows.
std::optional<size_t> NextUnreadRow(const std::vector<ArticleSummary>& rows,
                                    std::optional<size_t> current);

// The feed after `from` in `order` (the tree's order), going round, that has
// unread articles and is not one of `skip` (the feeds already on the list).
// `from` not in `order`: from the top.
std::optional<int32_t> NextFeedWithUnread(const std::vector<int32_t>& order,
                                          const std::map<int32_t, int64_t>& unread, int32_t from,
                                          const std::vector<int32_t>& skip);

// Bytes as people read them: "512 bytes", "1.5 KB", "23.4 MB", "1.2 GB";
// 0 or less: "size unknown".
std::string SizeText(int64_t bytes);

// http and https addresses only: what may leave the program as a link.
bool IsWebAddress(std::string_view address);

}  // namespace pw
