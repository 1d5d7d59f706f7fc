// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/feed_rules.h"

// Must stand before the include: pcre2.h uses it to map the generic names to the 8-bit library,
// whose code units are the bytes of UTF-8 text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cctype>

namespace pw {

namespace {

// Limits of one search, chosen so that a pattern with nested repeats on a
// long text gives up within a fraction of a second, while the patterns
// people write for titles and texts stay far below them.
constexpr uint32_t kMatchLimit = 200000;
constexpr uint32_t kDepthLimit = 50000;
// PCRE2 takes this limit in KiB, so the value amounts to 32 MiB.
constexpr uint32_t kHeapLimitKiB = 32 * 1024;
// The match limit holds for one starting place; a pattern that costs a
// little under it at every place of a long text would still take minutes.
// Callouts at every item count the steps of the whole search against a
// budget that grows with the text, so a plain pattern still reaches the end
// of a long one (a few steps a place) while a costly one stops within about
// a second.
constexpr uint64_t kStepBudget = 2000000;
// A field of 100000 bytes gets 2000000 + 20 * 100000 = 4000000 steps.
constexpr uint64_t kStepsPerByte = 20;

// `data` points to the counter that Apply sets before each search. Returning 0 lets the match go
// on; the negative code ends it and comes back as the result of pcre2_match, where Apply treats it
// as trouble and not as a plain miss.
int CountStep(pcre2_callout_block*, void* data) {
    auto* left = static_cast<uint64_t*>(data);
    if (*left == 0) return PCRE2_ERROR_CALLOUT;
    --*left;
    return 0;
}

// With PCRE2_MATCH_INVALID_UTF a broken byte sequence in an article does not make the search fail;
// the valid stretches around it are still searched.
constexpr uint32_t kCommonOptions = PCRE2_UTF | PCRE2_CASELESS | PCRE2_MATCH_INVALID_UTF;
// \C could split a character in UTF mode; words take no syntax at all.
constexpr uint32_t kRegexOptions = kCommonOptions | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;
// A word such as "c++" or "(new)" is looked for as those very characters.
constexpr uint32_t kWordOptions = kCommonOptions | PCRE2_LITERAL;

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

// Holds either a code or an error, never both.
struct Compiled8 {
    CodePtr code;
    std::optional<PatternError> error;
};

// On failure the error carries PCRE2's message and the byte offset in the pattern at which
// compiling stopped.
Compiled8 Compile(std::string_view pattern, uint32_t options) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    Compiled8 out;
    out.code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 options, &code, &offset, nullptr));
    if (!out.code) {
        std::array<PCRE2_UCHAR, 256> buffer{};
        pcre2_get_error_message(code, buffer.data(), buffer.size());
        out.error = PatternError{reinterpret_cast<const char*>(buffer.data()), offset};
    }
    return out;
}

// The words are views into `text`, which must outlive them. A blank text gives an empty list,
// which CheckRule relies on to refuse a rule without words.
std::vector<std::string_view> WordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        // Blanks at the end of the text leave `end` equal to `i`; without this test they would add
        // an empty word.
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// The comparison is exact, so "Title" is not taken for "title"; an unknown name gives nullopt,
// leaving the choice of a default to the caller.
template <typename T, size_t N>
std::optional<T> FromName(std::string_view name,
                          const std::array<std::pair<T, const char*>, N>& t) {
    for (const auto& [value, text] : t)
        if (name == text) return value;
    return std::nullopt;
}

// A value not in the table gets the name of the first entry, so the result is never null.
template <typename T, size_t N>
const char* NameOf(T value, const std::array<std::pair<T, const char*>, N>& t) {
    for (const auto& [v, text] : t)
        if (v == value) return text;
    return t[0].second;
}

// Each table serves both directions, so changing a text here also changes what the FromName
// functions accept.
constexpr std::array<std::pair<RuleField, const char*>, 4> kFieldNames{{
    {RuleField::Title, "title"},
    {RuleField::Author, "author"},
    {RuleField::Text, "text"},
    {RuleField::Any, "any"},
}};
constexpr std::array<std::pair<RuleMatch, const char*>, 2> kMatchNames{{
    {RuleMatch::Words, "words"},
    {RuleMatch::Regex, "regex"},
}};
constexpr std::array<std::pair<RuleAction, const char*>, 2> kActionNames{{
    {RuleAction::MarkRead, "read"},
    {RuleAction::Hide, "hide"},
}};

}  // namespace

const char* RuleFieldName(RuleField field) {
    return NameOf(field, kFieldNames);
}
const char* RuleMatchName(RuleMatch match) {
    return NameOf(match, kMatchNames);
}
const char* RuleActionName(RuleAction action) {
    return NameOf(action, kActionNames);
}
std::optional<RuleField> RuleFieldFromName(std::string_view name) {
    return FromName(name, kFieldNames);
}
std::optional<RuleMatch> RuleMatchFromName(std::string_view name) {
    return FromName(name, kMatchNames);
}
std::optional<RuleAction> RuleActionFromName(std::string_view name) {
    return FromName(name, kActionNames);
}

std::optional<PatternError> CheckRegex(const std::string& pattern) {
    return Compile(pattern, kRegexOptions).error;
}

// An empty expression would compile and match every article, and a words rule without words would
// leave Apply nothing to look for and so count as matched. Both are refused here.
std::optional<PatternError> CheckRule(const FeedRule& rule) {
    if (rule.Match == RuleMatch::Regex) {
        if (rule.Pattern.empty()) return PatternError{"the expression is empty", 0};
        return CheckRegex(rule.Pattern);
    }
    if (WordsOf(rule.Pattern).empty()) return PatternError{"no words given", 0};
    return std::nullopt;
}

struct RuleMatcher::Compiled {
    FeedRule rule;
    // A regex rule has one; a words rule one per word, each to be found.
    std::vector<CodePtr> codes;
};

// A rule that fails its check does not stop the others: it is described in troubles_ and skipped,
// and the good rules keep their order.
RuleMatcher::RuleMatcher(const std::vector<FeedRule>& rules) {
    for (const FeedRule& rule : rules) {
        auto compiled = std::make_unique<Compiled>();
        compiled->rule = rule;
        std::optional<PatternError> error = CheckRule(rule);
        if (!error && rule.Match == RuleMatch::Regex) {
            // CheckRule compiled the pattern without callouts. This compile adds them, as
            // CountStep is only called for codes built with PCRE2_AUTO_CALLOUT.
            Compiled8 c = Compile(rule.Pattern, kRegexOptions | PCRE2_AUTO_CALLOUT);
            error = std::move(c.error);
            compiled->codes.push_back(std::move(c.code));
        } else if (!error) {
            for (std::string_view word : WordsOf(rule.Pattern)) {
                // Words are compiled without callouts, so the step budget does not touch them; the
                // limits of the match context still apply.
                Compiled8 c = Compile(word, kWordOptions);
                if (c.error) {
                    error = std::move(c.error);
                    break;
                }
                compiled->codes.push_back(std::move(c.code));
            }
        }
        if (error) {
            troubles_.push_back("The rule \"" + rule.Pattern + "\" is left out: " + error->Message +
                                " (at " + std::to_string(error->Offset) + ").");
            continue;
        }
        rules_.push_back(std::move(compiled));
    }
}

// Defaulted here, after Compiled is defined, because destroying the owned rules needs the complete
// type.
RuleMatcher::~RuleMatcher() = default;

bool RuleMatcher::Empty() const {
    return rules_.empty();
}

// Hide outranks MarkRead whatever the order of the rules: a MarkRead hit does not end the loop,
// and a later Hide rule can still replace it.
RuleVerdict RuleMatcher::Apply(const RuleSubject& subject) const {
    RuleVerdict verdict;
    if (rules_.empty()) return verdict;
    std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
        pcre2_match_context_create(nullptr), &pcre2_match_context_free);
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);
    // The match context keeps the address of this counter, so it must live as long as the searches
    // do.
    uint64_t stepsLeft = 0;
    pcre2_set_callout(context.get(), &CountStep, &stepsLeft);
    // One pair of offsets is enough, since only whether something was found matters, not where the
    // groups lie.
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create(1, nullptr), &pcre2_match_data_free);

    for (const auto& compiled : rules_) {
        const FeedRule& rule = compiled->rule;
        if (verdict.Action == RuleAction::Hide) break;
        // Another MarkRead rule could not change the verdict, so its searches are saved.
        if (verdict.Action == RuleAction::MarkRead && rule.Action == RuleAction::MarkRead) continue;
        std::vector<std::string_view> fields;
        switch (rule.Field) {
            case RuleField::Title:
                fields = {subject.Title};
                break;
            case RuleField::Author:
                fields = {subject.Author};
                break;
            case RuleField::Text:
                fields = {subject.Text};
                break;
            case RuleField::Any:
                // Each word may be found in a different field: a rule "foo bar" matches with "foo"
                // in the title and "bar" in the text.
                fields = {subject.Title, subject.Author, subject.Text};
                break;
        }
        bool trouble = false;
        // Every code of the rule must be found in one of the fields.
        bool all = true;
        for (const CodePtr& code : compiled->codes) {
            bool found = false;
            for (std::string_view field : fields) {
                // Refilled for each search, so a costly one does not use up the steps of the next
                // field or rule.
                stepsLeft = kStepBudget + kStepsPerByte * field.size();
                const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(field.data()),
                                           field.size(), 0, 0, data.get(), context.get());
                // 0 is a match too: PCRE2 returns it when the pattern has more groups than the
                // single pair of offsets can hold.
                if (rc >= 0) {
                    found = true;
                    break;
                }
                // Covers an exhausted limit or step budget as well as other match errors. The rule
                // ends here even if a later field might have matched, while the remaining rules
                // are still tried.
                if (rc != PCRE2_ERROR_NOMATCH) {
                    trouble = true;
                    std::array<PCRE2_UCHAR, 256> buffer{};
                    pcre2_get_error_message(rc, buffer.data(), buffer.size());
                    verdict.Troubles.push_back(
                        "The rule \"" + rule.Pattern + "\" gave up on an article (" +
                        reinterpret_cast<const char*>(buffer.data()) + "); taken as no match.");
                    break;
                }
            }
            if (!found || trouble) {
                all = false;
                break;
            }
        }
        if (all && !trouble) verdict.Action = rule.Action;
    }
    return verdict;
}

}  // namespace pw
