// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// Rules of a feed bookmark or of a group: articles that arrive and match are
// marked read or hidden. The matcher lives with the store, which applies it
// in the transaction that stores the articles.

enum class RuleField { Title, Author, Text, Any };
enum class RuleMatch { Words, Regex };
enum class RuleAction { MarkRead, Hide };

struct FeedRule {
    RuleField Field = RuleField::Any;
    RuleMatch Match = RuleMatch::Words;
    std::string Pattern;
    RuleAction Action = RuleAction::Hide;
    bool operator==(const FeedRule&) const = default;
};

// What holds rules: a bookmark or a group of the subscription tree.
enum class RuleOwnerKind { Bookmark, Group };
struct RuleOwner {
    RuleOwnerKind Kind = RuleOwnerKind::Bookmark;
    int32_t Id = 0;
};

// The stored spelling of each value ("title", "author", "text", "any";
// "words", "regex"; "read", "hide") and back; nullopt for an unknown word.
const char* RuleFieldName(RuleField field);
const char* RuleMatchName(RuleMatch match);
const char* RuleActionName(RuleAction action);
std::optional<RuleField> RuleFieldFromName(std::string_view name);
std::optional<RuleMatch> RuleMatchFromName(std::string_view name);
std::optional<RuleAction> RuleActionFromName(std::string_view name);

// Why a regular expression does not compile: the compiler's message and the
// byte offset in the pattern where it stopped.
struct PatternError {
    std::string Message;
    size_t Offset = 0;
};
// The one compile check, for the editor and the store alike. nullopt when the
// pattern compiles.
std::optional<PatternError> CheckRegex(const std::string& pattern);
// A rule that can be stored: a regex that compiles, or words with at least
// one word in them. The message says what is wrong.
std::optional<PatternError> CheckRule(const FeedRule& rule);

// An article as the rules see it; Text is the plain text (markup removed).
struct RuleSubject {
    std::string_view Title, Author, Text;
};

// What the rules decided for one article.
struct RuleVerdict {
    std::optional<RuleAction> Action;  // Hide wins over MarkRead
    // Rules whose match ran into the engine's limits (counted as no match).
    std::vector<std::string> Troubles;
};

// The rules compiled once, for a batch of articles. Words match anywhere in
// the field, every word of the pattern, case ignored (Unicode case folding);
// a regular expression is searched for with case ignored (`(?-i)` turns that
// off) in UTF-8 mode. "Any" looks at title, author and text. A match that
// exceeds the step, depth or memory limit counts as no match and is reported
// in the verdict, so a hostile text cannot stall a run. Rules that do not
// compile are left out and reported in Troubles() once.
class RuleMatcher {
  public:
    explicit RuleMatcher(const std::vector<FeedRule>& rules);
    ~RuleMatcher();
    RuleMatcher(const RuleMatcher&) = delete;
    RuleMatcher& operator=(const RuleMatcher&) = delete;

    bool Empty() const;
    RuleVerdict Apply(const RuleSubject& subject) const;
    const std::vector<std::string>& Troubles() const { return troubles_; }

  private:
    struct Compiled;
    std::vector<std::unique_ptr<Compiled>> rules_;
    std::vector<std::string> troubles_;
};

}  // namespace pw
