/*
 * Backs the editing of one bookmark: it decides whether saving is offered, turns a row into text
 * fields and writes them back. SaveEditedFeature reloads the row and lets ApplyEditValues put the
 * edits onto what is stored now, with the loaded copy showing whether the counter and interval
 * were changed. MergeEditedScript stands apart from that path and carries a script edit over to
 * the stored text, keeping the untouched parts byte for byte where it can.
 */
#include "core/authoring/edit_feature.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "core/authoring/feed_discovery.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/engine/routine_rules.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

// The variable that holds a bookmark's own refresh interval in minutes.
constexpr const char* kIntervalVariable = "TTL";
// A saved feed is read this far for its <TTL>.
constexpr size_t kMaxFeedRead = size_t{4} << 20;

}  // namespace

namespace {

constexpr int32_t kDefaultArchiveDays = 14;
constexpr int32_t kDefaultOffsetDays = 0;
constexpr int32_t kShownDayBits = 0xFF;

// For each position of `shown`, the offset in `stored` it stands for; none
// when the editor changed the text in a way not known here.
std::optional<std::vector<size_t>> ShownToStored(const std::string& stored,
                                                 const std::string& shown) {
    // One entry more than shown has characters, so the end position can be looked up too. Stored
    // a, CR, LF, b shown as a, LF, b gives 0, 1, 3, 4.
    std::vector<size_t> at(shown.size() + 1);
    size_t i = 0;
    for (size_t j = 0; j < shown.size(); ++j) {
        at[j] = i;
        if (i >= stored.size()) return std::nullopt;
        // The editor shows a CR LF or a lone CR as a LF, and gives a
        // no-break space back as a space.
        const bool pair = (shown[j] == '\n' && stored.compare(i, 2, "\r\n") == 0) ||
                          (shown[j] == ' ' && stored.compare(i, 2, "\xC2\xA0") == 0);
        const bool single = shown[j] == stored[i] || (shown[j] == '\n' && stored[i] == '\r');
        // The pair goes first: taking only the CR of a CR LF would leave its LF to be matched
        // against the next shown character.
        if (pair)
            i += 2;
        else if (single)
            i += 1;
        else
            return std::nullopt;
    }
    // Stored text left over means shown does not cover all of it, so no map is given.
    if (i != stored.size()) return std::nullopt;
    at[shown.size()] = i;
    return at;
}

bool UsesCrLf(const std::string& script) {
    size_t crlf = 0;
    size_t lf = 0;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '\n') continue;
        if (i > 0 && script[i - 1] == '\r')
            ++crlf;
        else
            ++lf;
    }
    // The majority decides; a tie, or a script without line ends, counts as plain LF.
    return crlf > lf;
}

// Expects bare LFs when crlf is set, since an existing CR LF would become CR CR LF.
std::string WithLineEnds(const std::string& text, bool crlf) {
    if (!crlf) return text;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

bool IsProtectedBookmark(const Content_Info& info) {
    return (info.FileType & kFileTypeProtected) != 0 || info.id >= kFirstDistributedId;
}

bool EditSaveOffered(const Content_Info& info, bool developer) {
    return developer || !IsProtectedBookmark(info);
}

EditFeatureValues EditValuesFor(const Content_Info& info) {
    EditFeatureValues v;
    v.title = info.Title;
    v.author = info.Author;
    v.archiveDays = std::to_string(info.ArchiveDays);
    v.offsetDays = std::to_string(info.OffsetDays);
    v.counter = std::to_string(info.LastCounter);
    v.script = info.Scripts;
    v.featuresDays = info.FeaturesDays;
    v.refreshMinutes = GetVariable(info.Variables, kIntervalVariable);
    return v;
}

std::optional<int32_t> StoredFeedTtl(TDM& dm, const Content_Info& info,
                                     const std::string& homeFolder) {
    if ((info.FileType & kFileTypeFeed) == 0) return std::nullopt;
    const std::optional<RetrievedRow> item = dm.FindRetrieved(info.id, info.LastDownloaded);
    if (!item || item->File.empty()) return std::nullopt;
    const std::string path =
        IsAbsolutePath(item->File) ? item->File : JoinPath(homeFolder, item->File);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxFeedRead, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the 4 MiB limit ends the read early; cutting to gcount keeps the zero
    // padding out of the parser.
    text.resize(static_cast<size_t>(in.gcount()));
    return ReadFeedFacts(text).ttl;
}

void ApplyEditValues(const EditFeatureValues& edited, const Content_Info& loaded,
                     Content_Info& row) {
    row.Title = edited.title;
    row.Author = edited.author;
    // Text that does not parse falls back to 14 here and to 0 for the offset, whereas an
    // unreadable counter or interval leaves the row's value alone.
    row.ArchiveDays = ParseInt(edited.archiveDays, kDefaultArchiveDays);
    row.OffsetDays = ParseInt(edited.offsetDays, kDefaultOffsetDays);
    int32_t counter = 0;
    // An untouched counter is not written, so one that moved on in the store survives: loaded 5,
    // stored now 6, field still 5 keeps 6. counterTyped forces the write even for the same number.
    if ((edited.counterTyped || edited.counter != std::to_string(loaded.LastCounter)) &&
        TryParseInt(edited.counter, counter))
        row.LastCounter = counter;
    row.Scripts = edited.script;
    // Only the low eight bits come from the editor: loaded 0x17F with edited 0x03 gives 0x103.
    row.FeaturesDays =
        (loaded.FeaturesDays & ~kShownDayBits) | (edited.featuresDays & kShownDayBits);
    const std::string minutes = Trim(edited.refreshMinutes);
    if (minutes == GetVariable(loaded.Variables, kIntervalVariable)) return;
    int32_t value = 0;
    // Empty text removes the variable, while zero, negative or unreadable text changes nothing.
    if (minutes.empty()) {
        std::erase_if(row.Variables, [](const std::string& item) {
            return item.starts_with(std::string(kIntervalVariable) + "=");
        });
    } else if (TryParseInt(minutes, value) && value > 0) {
        UpdateVariable(row.Variables, kIntervalVariable, std::to_string(value));
    }
}

// Takes the edit to be what lies between the common start and common end of shown and edited, and
// replaces only that stretch of stored. For stored lines a, b, c with CR LF and b changed to X,
// prefix and suffix are both 2, so only b at offset 3 is replaced.
std::string MergeEditedScript(const std::string& stored, const std::string& shown,
                              const std::string& edited) {
    const bool crlf = UsesCrLf(stored);
    const std::optional<std::vector<size_t>> at = ShownToStored(stored, shown);
    // Without a map the edited text is taken whole, and only the prevailing line end is carried
    // over.
    if (!at) return WithLineEnds(edited, crlf);
    size_t prefix = 0;
    const size_t most = std::min(shown.size(), edited.size());
    while (prefix < most && shown[prefix] == edited[prefix]) ++prefix;
    size_t suffix = 0;
    // The bound keeps the two runs from overlapping: "aa" edited to "aaa" has prefix 2 and suffix
    // 0, leaving one typed "a".
    while (suffix < most - prefix &&
           shown[shown.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    const std::string typed = edited.substr(prefix, edited.size() - prefix - suffix);
    return stored.substr(0, (*at)[prefix]) + WithLineEnds(typed, crlf) +
           stored.substr((*at)[shown.size() - suffix]);
}

EditSaveOutcome SaveEditedFeature(TDM& dm, const Content_Info& loaded,
                                  const EditFeatureValues& edited, Content_Info* saved) {
    // Narrower than IsProtectedBookmark: only the flag refuses here, not a high id.
    if ((loaded.FileType & kFileTypeProtected) != 0) return EditSaveOutcome::Refused;
    std::optional<Content_Info> stored = dm.LoadContent(loaded.id);
    // A missing row counts as gone only below kFirstDistributedId; from there up the loaded copy
    // is the base for the save.
    if (!stored && loaded.id < kFirstDistributedId) return EditSaveOutcome::Gone;
    Content_Info row = stored.value_or(loaded);
    ApplyEditValues(edited, loaded, row);
    row.id = loaded.id;
    dm.SaveContent(row);
    if (saved) *saved = row;
    return EditSaveOutcome::Saved;
}

}  // namespace pw
