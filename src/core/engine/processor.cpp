#include "core/engine/processor.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/app/error_log.h"
#include "core/app/global_startup.h"
#include "core/app/main_thread.h"
#include "core/base/clock.h"
#include "core/engine/path_confinement.h"
#include "core/engine/routine_rules.h"
#include "core/engine/strings.h"
#include "core/engine/substitution.h"
#include "core/library/library_texts.h"
#include "core/storage/tdm.h"

namespace pw {

namespace {

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

TProcessor::TProcessor(MainThread& mainThread, TDM& dm) : mainThread_(mainThread), dm_(dm) {
    // Start-up: the routine table bound to this processor, the HTTP client
    // with its progress report, the interpreter.
    BindRoutines();
    http_.SetProgressHandler([this](uint64_t bytes) { OnProgress(bytes); });
    interp_.SetBuiltins(&table_);
    interp_.SetEntryName(engine_text::kEntryName);
    interp_.SetOnError(
        [this](int kind, const std::string& message) { OnScriptError(kind, message); });
    interp_.SetCancelFlag(&cancel_);
    thread_ = std::thread([this] { Execute(); });
}

TProcessor::~TProcessor() {
    Terminate();
    if (mainThread_.IsMainThread()) {
        // A processor may be handing work over right now; serve it until the
        // thread has ended.
        while (!Finished())
            mainThread_.PumpUntil([this] { return Finished(); }, std::chrono::seconds(60));
    }
    if (thread_.joinable()) thread_.join();
}

void TProcessor::BindRoutines() {
    table_ = BuiltinTable::Standard();
    auto bind = [this](std::string_view name, Variant (TProcessor::*routine)(TCInterp&)) {
        table_.Bind(name, BuiltinTable::Member(this, routine));
    };
    bind("get_http", &TProcessor::GetHttp);
    bind("format_counter", &TProcessor::FormatCounterRoutine);
    bind("parse", &TProcessor::Parse);
    bind("strip_data", &TProcessor::StripDataRoutine);
    bind("process_tags", &TProcessor::ProcessTagsRoutine);
    bind("get_tag", &TProcessor::GetTagRoutine);
    bind("strpos", &TProcessor::StrPosRoutine);
    bind("strlen", &TProcessor::StrLen);
    bind("strcat", &TProcessor::StrCat);
    bind("substr", &TProcessor::SubStrRoutine);
    bind("strreplace", &TProcessor::StrReplaceRoutine);
    bind("strtoint", &TProcessor::StrToIntRoutine);
    bind("inttostr", &TProcessor::IntToStr);
    bind("add_output", &TProcessor::AddOutput);
    bind("clear_output", &TProcessor::ClearOutput);
    bind("process_output", &TProcessor::ProcessOutput);
    bind("save_file", &TProcessor::SaveFile);
    bind("file_exists", &TProcessor::FileExistsRoutine);
    bind("set_useragent", &TProcessor::SetUserAgent);
    bind("log_error", &TProcessor::LogError);
    bind("set_extension", &TProcessor::SetExtension);
    bind("combine_url", &TProcessor::CombineUrlRoutine);
    bind("strip_html", &TProcessor::StripHtml);
    bind("load_data", &TProcessor::LoadData);
    bind("check_bit", &TProcessor::CheckBitRoutine);
    bind("set_bit", &TProcessor::SetBitRoutine);
    bind("rss_parse", &TProcessor::RssParse);
    bind("upgrade_rss", &TProcessor::UpgradeRss);
    bind("rss_check_changes", &TProcessor::RssCheckChanges);
    bind("update_script_variable", &TProcessor::UpdateScriptVariable);
    bind("exchange_extension", &TProcessor::ExchangeExtensionRoutine);
    bind("set_next_download", &TProcessor::SetNextDownload);
    bind("day_of_week", &TProcessor::DayOfWeekRoutine);
    bind("get_pw_update", &TProcessor::GetPwUpdate);
    bind("set_counter", &TProcessor::SetCounter);
    bind("pw_support", &TProcessor::PwSupport);
}

void TProcessor::SetScriptContent(const Content_Info& info) {
    TDM::CopyContentInfo(info, scriptContent_);
}

void TProcessor::Activate() {
    {
        std::lock_guard lock(wakeMutex_);
        active_ = true;
        ++activations_;
    }
    wake_.notify_all();
}

void TProcessor::Stop() {
    active_ = false;
    status_ = ProcessStatusList::Stopping;
}

void TProcessor::Abort() {
    active_ = false;
    status_ = ProcessStatusList::Aborting;
    if (downloading_.load()) {
        http_.RequestAbort();
        downloading_ = false;
    }
}

void TProcessor::Terminate() {
    {
        std::lock_guard lock(wakeMutex_);
        terminated_ = true;
        cancel_ = true;
    }
    http_.RequestAbort();
    wake_.notify_all();
}

void TProcessor::Sync(const std::function<void()>& fn) {
    mainThread_.Sync(fn);
}

void TProcessor::RaiseCompleted() {
    Sync([this] {
        if (OnCompleted) OnCompleted(*this);
    });
}

void TProcessor::RaiseStatus(const std::string& text, DayNumber syncDate, int viewed) {
    Sync([&] {
        if (OnStatus) OnStatus(*this, Tag, text, syncDate, viewed);
    });
}

void TProcessor::OnScriptError(int kind, const std::string& message) {
    LogLineTo(engine_text::kScriptErrorPrefix + std::to_string(kind) + ", " + message, Tag,
              PW_HERE);
}

void TProcessor::OnProgress(uint64_t bytes) {
    std::string text = current_.Title + "\r\n  " + std::to_string(bytes / 1024) + "k";
    // Only a changed text is worth a trip to the main thread.
    if (text == run_.StatusText) return;
    run_.StatusText = std::move(text);
    RaiseStatus(run_.StatusText, 0, 1);
}

void TProcessor::Execute() {
    // True from a resume until the OnCompleted that ends that activation.
    bool activation = false;
    for (;;) {
        // Stopped or aborted between two bookmarks.
        if (activation && !active_) {
            activation = false;
            RaiseCompleted();
        }
        {
            std::unique_lock lock(wakeMutex_);
            if (terminated_) break;
            if (!activation) {
                // Wait for an activation not served yet: a Stop that lands
                // before this thread wakes must still end in OnCompleted.
                if (activations_ == servedActivations_) {
                    status_ = ProcessStatusList::Done;
                    ErrorLog::TraceLine(engine_text::kSuspending + std::to_string(Tag));
                    wake_.wait(lock, [this] { return activations_ != servedActivations_ || terminated_.load(); });
                    if (terminated_) break;
                }
                servedActivations_ = activations_;
                if (active_) status_ = ProcessStatusList::Working;
                ErrorLog::TraceLine(engine_text::kResuming + std::to_string(Tag));
                current_.id = 0;
                activation = true;
            }
        }
        if (!active_) continue;  // stopped before it began: complete at once
        std::this_thread::yield();

        if (TypeOfProcessing == TypeOfDownload::PROCESS_SCRIPT) {
            TDM::CopyContentInfo(scriptContent_, current_);
            ProcessBookmark();
            status_ = ProcessStatusList::Completed;
            active_ = false;
            activation = false;
            RaiseCompleted();
            continue;
        }

        bool found = false;
        Sync([&] { found = dm_.NextDueContent(current_); });
        if (!found) {
            status_ = ProcessStatusList::Completed;
            active_ = false;
            activation = false;
            RaiseCompleted();
            continue;
        }
        ProcessBookmark();
        const ProcessStatusList status = status_;
        if (status == ProcessStatusList::Stopping || status == ProcessStatusList::Aborting) {
            activation = false;
            RaiseCompleted();
        }
    }
    finished_ = true;
}

int64_t TProcessor::DaysToProcess(TypeOfDownload type, const Content_Info& info, DayNumber today,
                                  DayNumber rangeStart, DayNumber rangeEnd, DayNumber& baseDate) {
    baseDate = today;
    int64_t days = 1;
    bool sinceLastDownload = false;
    switch (type) {
        case TypeOfDownload::PROCESS_AUTOMATIC:
            if (info.FileType & kFileTypeDaily) {
                days = int64_t{today} - info.LastDownloaded;
                sinceLastDownload = true;
            }
            break;
        case TypeOfDownload::PROCESS_MISSING:
            days = int64_t{today} - info.LastDownloaded + 1;
            sinceLastDownload = true;
            break;
        case TypeOfDownload::PROCESS_TODAY:
            days = 1;
            break;
        case TypeOfDownload::PROCESS_WEEK:
            days = 7;
            break;
        case TypeOfDownload::PROCESS_MONTH:
            days = 31;
            break;
        case TypeOfDownload::PROCESS_RANGE:
        case TypeOfDownload::PROCESS_SCRIPT:
            days = int64_t{rangeEnd} - rangeStart + 1;
            baseDate = rangeEnd;
            break;
    }
    if (info.ArchiveDays > 0 && info.ArchiveDays < days) days = info.ArchiveDays;
    if (sinceLastDownload && info.LastDownloaded <= 0 && info.ArchiveDays <= 0) {
        days = std::min<int64_t>(days, kMaxDaysForNewBookmark);
    }
    return days;
}

void TProcessor::ProcessBookmark() {
    Sync([this] { settings_ = dm_.Settings(); });
    if (TypeOfProcessing == TypeOfDownload::PROCESS_SCRIPT && !TrialFeatureFolder.empty())
        settings_.FeaturePathName = TrialFeatureFolder;
    home_ = TheStartup().AppFolder;
    exePath_ = TheStartup().ExePath;
    confinement_ = std::make_unique<PathConfinement>(
        home_, std::vector<std::string>{settings_.FeaturePathName, settings_.SupportPathName,
                                        settings_.TemplatePathName});

    const DateTime now = TheClock().Now();
    today_ = now.day;
    nowSeconds_ = now.seconds;
    counter_ = current_.LastCounter;
    DayNumber baseDate = today_;
    const int64_t days =
        DaysToProcess(TypeOfProcessing, current_, today_, TypeRangeStart, TypeRangeEnd, baseDate);
    const std::string program = current_.Scripts + std::string(LibraryTextFor(current_.Scripts));

    for (int64_t i = days - 1; i >= 0 && !terminated_; --i) {
        processDate_ = ClampDay(int64_t{baseDate} - current_.OffsetDays - i);
        // The counter wraps rather than overflows.
        counter_ = static_cast<int32_t>(static_cast<uint32_t>(current_.LastCounter) + 1u);
        if (current_.HandlingType & kHandlingAdvanceCounter) current_.LastCounter = counter_;
        const int32_t weekdayMask = (1 << (DayOfWeek(processDate_) - 1)) | kFeaturesAnyDay;
        if (current_.FileType & kFileTypeDaily) {
            current_.NextDownloadDate = ClampToInt32(int64_t{today_} + 1);
            current_.NextDownloadTime = 0;
        } else if (current_.FileType & kFileTypeFeed) {
            current_.NextDownloadDate = today_;
            current_.NextDownloadTime = ClampToInt32(int64_t{current_.TTL} * 60 + nowSeconds_);
        }
        if ((current_.FeaturesDays & weekdayMask) != 0 && !AlreadyRetrieved()) RunScript(program);
        if (TypeOfProcessing != TypeOfDownload::PROCESS_SCRIPT) {
            Sync([this] {
                dm_.SaveDownloadState(current_.id, current_.LastDownloaded, current_.LastCounter,
                                      current_.LastDownloadTime, current_.NextDownloadTime,
                                      current_.NextDownloadDate);
            });
        }
    }
}

bool TProcessor::AlreadyRetrieved() {
    if (current_.FileType == kFileTypeFeed || TypeOfProcessing == TypeOfDownload::PROCESS_SCRIPT)
        return false;
    const DayNumber contentDay = ContentDay();
    bool found = false;
    Sync([&] {
        RetrievedRow row;
        found = dm_.FindRetrieved(current_.id, contentDay, row);
        // The recorded item shows in the list of new items again.
        if (found && (row.Flags & kRetrievedHidden) == 0) {
            dm_.AddToRetrievedList(row.id, current_.id, contentDay, current_.Title, row.Output,
                                   row.Flags, row.File, row.Viewed);
        }
    });
    return found;
}

void TProcessor::RunScript(const std::string& program) {
    run_ = RunState{};
    buffer_.clear();
    tags_.Clear();
    run_.DefaultFileName = Sub(engine_text::kDefaultFileName);
    interp_.ClearGlobals();
    interp_.SetGlobal(engine_text::kVarCookies, Variant(std::string()));
    interp_.SetGlobal(engine_text::kVarProcessDay, Variant(processDate_));
    interp_.SetGlobal(engine_text::kVarCurrentDate, Variant(today_));
    interp_.SetGlobal(engine_text::kVarCounter, Variant(counter_));
    interp_.SetGlobal(engine_text::kVarContentId, Variant(current_.id));
    interp_.SetGlobal(engine_text::kVarAuthor, Variant(current_.Author));
    interp_.SetGlobal(engine_text::kVarTitle, Variant(current_.Title));
    interp_.SetGlobal(engine_text::kVarHandlingType, Variant(current_.HandlingType));
    interp_.SetGlobal(engine_text::kVarFileType, Variant(current_.FileType));
    interp_.SetGlobal(engine_text::kVarFalse, Variant(int32_t{0}));
    interp_.SetGlobal(engine_text::kVarTrue, Variant(int32_t{1}));
    interp_.Run(program);
}

DayNumber TProcessor::ContentDay() const {
    return ClampToInt32(int64_t{processDate_} + current_.OffsetDays);
}

}  // namespace pw
