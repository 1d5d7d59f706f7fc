#include "core/engine/script_run.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#include "core/app/error_log.h"
#include "core/base/paths.h"
#include "core/engine/builtin_args.h"
#include "core/engine/path_confinement.h"
#include "core/engine/texts.h"
#include "core/engine/substitution.h"
#include "core/engine/text_routines.h"
#include "core/storage/tdm.h"

namespace pw {

ScriptRun::ScriptRun(TCInterp& interpreter, HttpClient& client, TDM& dataModule,
                     ControlWords controlWords, SyncHook sync, StatusHook status,
                     ScriptPlaces scriptPlaces)
    : interp(interpreter),
      http(client),
      dm(dataModule),
      words(controlWords),
      places(std::move(scriptPlaces)),
      sync_(std::move(sync)),
      status_(std::move(status)) {}

ScriptRun::~ScriptRun() = default;

void ScriptRun::BeginBookmark(int tag) {
    logLevel = tag;
    Sync([this] { settings_ = dm.Settings(); });
    if (!trialFeatureFolder.empty()) settings_.FeaturePathName = trialFeatureFolder;
    confinement_ = std::make_unique<PathConfinement>(
        places.homeFolder, std::vector<std::string>{settings_.FeaturePathName,
                                                    settings_.SupportPathName,
                                                    settings_.TemplatePathName});
}

DayNumber ScriptRun::ContentDay() const {
    return static_cast<DayNumber>(std::clamp<int64_t>(int64_t{processDate} + current.OffsetDays,
                                                      std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

SubstitutionValues ScriptRun::Values(DayNumber day, int32_t counterValue) {
    SubstitutionValues v;
    v.day = day;
    v.offsetDays = current.OffsetDays;
    v.counter = counterValue;
    v.title = current.Title;
    v.author = current.Author;
    v.handlingType = current.HandlingType;
    v.fileType = current.FileType;
    v.variables = &current.Variables;
    v.homeFolder = places.homeFolder;
    v.exePath = places.exePath;
    v.featurePathName = settings_.FeaturePathName;
    v.supportPathName = settings_.SupportPathName;
    v.extension = state.Extension;
    v.defaultFileName = state.DefaultFileName;
    v.outputFileName = state.OutputFileName;
    v.outputPathName = state.OutputPathName;
    v.outputFullName = state.OutputFullName;
    v.loadedData = state.LoadedData;
    v.url = state.Url;
    v.referer = state.Referer;
    v.retrievedText = [this]() -> std::string_view {
        // The page as first read in the run.
        if (!state.RetrievedTextLoaded) {
            state.RetrievedText = std::string(BufferText(buffer));
            state.RetrievedTextLoaded = true;
        }
        return state.RetrievedText;
    };
    return v;
}

std::string ScriptRun::Sub(std::string_view text) {
    return Substitute(text, Values(processDate, counter));
}

std::optional<std::string> ScriptRun::Resolve(std::string_view path) const {
    return confinement_->Resolve(path);
}

size_t ScriptRun::AllowedPrefixLength(const std::string& absolute) const {
    return confinement_->AllowedPrefixLength(absolute);
}

std::string ScriptRun::ConfinePath(std::string_view path) const {
    std::optional<std::string> resolved = confinement_->Resolve(path);
    if (!resolved) {
        LogLineTo(engine_text::kPathRefused + std::string(path), kLogDebug, PW_HERE);
        throw RoutineFailure(engine_text::kPathRefused + std::string(path));
    }
    return *resolved;
}

HttpResult ScriptRun::Fetch(const std::string& url, const std::string& referer,
                            const std::string& extraHeader, const HttpClient::BodySink& sink) {
    ProxySettings proxy;
    proxy.active = settings_.ProxyActive;
    if (proxy.active) {
        proxy.host = settings_.ProxyServer;
        proxy.port = settings_.ProxyPort;
        proxy.basicAuth = settings_.ProxyAuthentication;
        proxy.user = settings_.ProxyUsername;
        proxy.password = settings_.ProxyPassword;
    }
    http.SetProxy(proxy);

    HttpRequest request;
    request.url = url;
    request.referer = referer;
    request.userAgent = settings_.UserAgent;
    const std::string userAgent = Sub(userAgentOverride);
    if (!userAgent.empty()) request.userAgent = userAgent;
    request.extraHeaders = extraHeader;

    // An abort cuts only the request it was meant for; termination every one.
    http.ResetAbort();
    if (words.terminated) {
        HttpResult aborted;
        aborted.failure = HttpFailure::Aborted;
        return aborted;
    }
    words.downloading = true;
    HttpResult result = http.Get(request, sink);
    words.downloading = false;
    return result;
}

bool ScriptRun::FetchToFile(const std::string& url, const std::string& path) {
    if (!ForceFolders(path)) throw RoutineFailure("cannot create the folder of " + path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw RoutineFailure("cannot create " + path);
    const HttpResult result =
        Fetch(url, std::string(), std::string(), [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        });
    out.close();
    if (result.ok && out) return true;
    std::remove(path.c_str());
    return false;
}

void ScriptRun::WriteItem(const std::string& file, int32_t flags, int32_t viewed) {
    // The bookmark's download state, stored after the day.
    const DayNumber contentDay = ContentDay();
    if (contentDay > current.LastDownloaded) {
        current.LastDownloaded = contentDay;
        current.LastDownloadTime = 0;
    }
    if (nowSeconds > current.LastDownloadTime) current.LastDownloadTime = nowSeconds - 61;
    current.LastCounter = counter;
    state.OutputText = Sub(state.OutputText);

    if (trialItem) {
        Sync([&] { trialItem(contentDay, file, state.OutputText); });
        return;
    }
    Sync([&] {
        int32_t handedBack = viewed;
        bool replaced = false;
        dm.WriteRetrieved(file, current.id, contentDay, flags, current.Title, state.OutputText,
                          handedBack, replaced);
        int32_t shown = handedBack;
        if (flags & kRetrievedHidden) shown = 1;
        // A replaced item the user had seen (or not) comes back as new.
        if ((flags & kRetrievedReplace) && replaced && handedBack != viewed) shown = 0;
        RaiseStatus(state.StatusText, contentDay, shown);
    });
}

}  // namespace pw
