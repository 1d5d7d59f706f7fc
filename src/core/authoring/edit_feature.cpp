#include "core/authoring/edit_feature.h"

#include "core/base/text.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

constexpr int32_t kDefaultArchiveDays = 14;
constexpr int32_t kDefaultOffsetDays = 0;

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
    return v;
}

void ApplyEditValues(const EditFeatureValues& edited, const Content_Info& loaded,
                     Content_Info& row) {
    row.Title = edited.title;
    row.Author = edited.author;
    row.ArchiveDays = ParseInt(edited.archiveDays, kDefaultArchiveDays);
    row.OffsetDays = ParseInt(edited.offsetDays, kDefaultOffsetDays);
    int32_t counter = 0;
    if (edited.counter != std::to_string(loaded.LastCounter) &&
        TryParseInt(edited.counter, counter))
        row.LastCounter = counter;
    row.Scripts = edited.script;
    row.FeaturesDays = edited.featuresDays;
}

EditSaveOutcome SaveEditedFeature(TDM& dm, const Content_Info& loaded,
                                  const EditFeatureValues& edited, Content_Info* saved) {
    if ((loaded.FileType & kFileTypeProtected) != 0) return EditSaveOutcome::Refused;
    std::optional<Content_Info> stored = dm.LoadContent(loaded.id);
    if (!stored && loaded.id < kFirstDistributedId) return EditSaveOutcome::Gone;
    Content_Info row = stored.value_or(loaded);
    ApplyEditValues(edited, loaded, row);
    row.id = loaded.id;
    dm.SaveContent(row);
    if (saved) *saved = row;
    return EditSaveOutcome::Saved;
}

}  // namespace pw
