// Output pages and substitution: parse, add_output, clear_output,
// process_output, log_error, and the writing of an item.
#include "core/app/error_log.h"
#include "core/engine/builtin_args.h"
#include "core/engine/processor.h"
#include "core/engine/substitution.h"
#include "core/engine/text_routines.h"
#include "core/storage/tdm.h"

namespace pw {

SubstitutionValues TProcessor::Values(DayNumber day, int32_t counter) {
    SubstitutionValues v;
    v.day = day;
    v.offsetDays = current_.OffsetDays;
    v.counter = counter;
    v.title = current_.Title;
    v.author = current_.Author;
    v.handlingType = current_.HandlingType;
    v.fileType = current_.FileType;
    v.variables = &current_.Variables;
    v.homeFolder = home_;
    v.exePath = exePath_;
    v.featurePathName = settings_.FeaturePathName;
    v.supportPathName = settings_.SupportPathName;
    v.extension = run_.Extension;
    v.defaultFileName = run_.DefaultFileName;
    v.outputFileName = run_.OutputFileName;
    v.outputPathName = run_.OutputPathName;
    v.outputFullName = run_.OutputFullName;
    v.loadedData = run_.LoadedData;
    v.url = run_.Url;
    v.referer = run_.Referer;
    v.retrievedText = [this]() -> std::string_view {
        // The page as first read in the run.
        if (!run_.RetrievedTextLoaded) {
            run_.RetrievedText = std::string(BufferText(buffer_));
            run_.RetrievedTextLoaded = true;
        }
        return run_.RetrievedText;
    };
    return v;
}

std::string TProcessor::Sub(std::string_view text) {
    return Substitute(text, Values(processDate_, counter_));
}

void TProcessor::WriteItem(const std::string& file, int32_t flags, int32_t viewed) {
    // The bookmark's download state, stored after the day.
    const DayNumber contentDay = ContentDay();
    if (contentDay > current_.LastDownloaded) {
        current_.LastDownloaded = contentDay;
        current_.LastDownloadTime = 0;
    }
    if (nowSeconds_ > current_.LastDownloadTime) current_.LastDownloadTime = nowSeconds_ - 61;
    current_.LastCounter = counter_;
    run_.OutputText = Sub(run_.OutputText);

    if (TypeOfProcessing == TypeOfDownload::PROCESS_SCRIPT && OnTrialItem) {
        Sync([&] { OnTrialItem(*this, contentDay, file, run_.OutputText); });
        return;
    }
    Sync([&] {
        int32_t handedBack = viewed;
        bool replaced = false;
        dm_.WriteRetrieved(file, current_.id, contentDay, flags, current_.Title, run_.OutputText,
                           handedBack, replaced);
        int32_t shown = handedBack;
        if (flags & kRetrievedHidden) shown = 1;
        // A replaced item the user had seen (or not) comes back as new.
        if ((flags & kRetrievedReplace) && replaced && handedBack != viewed) shown = 0;
        if (OnStatus) OnStatus(*this, Tag, run_.StatusText, contentDay, shown);
    });
}

Variant TProcessor::Parse(TCInterp& in) {
    const auto args = ReadArgs<3>(in);
    const std::string text = args[0].AsText();
    const DayNumber day = args[1].AsInteger();
    const int32_t counter = args[2].AsInteger();
    return Variant(Substitute(text, Values(day, counter)));
}

Variant TProcessor::AddOutput(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    run_.OutputText += args[0].AsText();
    return Variant(int32_t{0});
}

Variant TProcessor::ClearOutput(TCInterp& in) {
    ReadArgs<0>(in);
    run_.OutputText.clear();
    return Variant(int32_t{0});
}

Variant TProcessor::ProcessOutput(TCInterp& in) {
    ReadArgs<0>(in);
    WriteItem(std::string(), (current_.FileType & kFileTypeFeed) ? kRetrievedReplace : 0, 0);
    return Variant(int32_t{0});
}

Variant TProcessor::LogError(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    LogLineTo(Sub(args[0].AsText()), Tag, PW_HERE);
    return Variant(int32_t{0});
}

}  // namespace pw
