// HTTP and file routines: get_http, set_useragent, set_extension, save_file,
// file_exists, load_data, and the request set-up they share.
#include <cstdio>
#include <fstream>

#include "core/app/error_log.h"
#include "core/base/paths.h"
#include "core/engine/builtin_args.h"
#include "core/engine/path_confinement.h"
#include "core/engine/processor.h"
#include "core/engine/routine_rules.h"
#include "core/engine/texts.h"
#include "core/engine/text_routines.h"
#include "core/storage/retrieved_list.h"

namespace pw {

std::string TProcessor::ConfinePath(std::string_view path) {
    std::optional<std::string> resolved = confinement_->Resolve(path);
    if (!resolved) {
        LogLineTo(engine_text::kPathRefused + std::string(path), kLogDebug, PW_HERE);
        throw RoutineFailure(engine_text::kPathRefused + std::string(path));
    }
    return *resolved;
}

HttpResult TProcessor::Fetch(const std::string& url, const std::string& referer,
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
    http_.SetProxy(proxy);

    HttpRequest request;
    request.url = url;
    request.referer = referer;
    request.userAgent = settings_.UserAgent;
    const std::string userAgent = Sub(userAgentOverride_);
    if (!userAgent.empty()) request.userAgent = userAgent;
    request.extraHeaders = extraHeader;

    // An abort cuts only the request it was meant for; termination every one.
    http_.ResetAbort();
    if (terminated_) {
        HttpResult aborted;
        aborted.failure = HttpFailure::Aborted;
        return aborted;
    }
    downloading_ = true;
    HttpResult result = http_.Get(request, sink);
    downloading_ = false;
    return result;
}

bool TProcessor::FetchToFile(const std::string& url, const std::string& path) {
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

Variant TProcessor::GetHttp(TCInterp& in) {
    const auto args = ReadArgs<3>(in);
    const std::string address = args[0].AsText();
    const std::string referer = args[1].AsText();
    const std::string header = args[2].AsText();

    if (run_.ForcedExtension.empty()) {
        run_.Extension = AddressExtension(address);
        if (current_.FileType & kFileTypeFeed) run_.Extension = engine_text::kFeedExtension;
    } else {
        run_.Extension = std::move(run_.ForcedExtension);
        run_.ForcedExtension.clear();
    }
    run_.Url = Sub(address);
    run_.Referer = Sub(referer);

    buffer_.clear();
    const HttpResult result = Fetch(run_.Url, run_.Referer, header, [this](std::string_view piece) {
        buffer_.append(piece);
        return true;
    });
    if (!result.ok) {
        buffer_.clear();
        return Variant(int32_t{0});
    }
    const std::string cookies = CookieLines(result.headers.Values(engine_text::kCookieName),
                                            result.headers.Values(engine_text::kSetCookieName));
    if (!cookies.empty()) interp_.SetGlobal(engine_text::kVarCookies, Variant(cookies));
    return Variant(int32_t{1});
}

Variant TProcessor::SetUserAgent(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    userAgentOverride_ = args[0].AsText();
    return Variant(int32_t{0});
}

Variant TProcessor::SetExtension(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    run_.ForcedExtension = args[0].AsText();
    return Variant(int32_t{0});
}

Variant TProcessor::SaveFile(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    const std::string name = args[0].AsText();
    const int32_t flags = args[1].AsInteger();
    const bool feed = (current_.FileType & kFileTypeFeed) != 0;

    std::string path = ConfinePath(Sub(name));
    if (!feed) {
        // Keep what is there: the first free alternative name.
        path = ConfinePath(
            FreeFileName(path, confinement_->AllowedPrefixLength(path),
                         [](const std::string& candidate) { return FileExists(candidate); }));
    }
    if (!ForceFolders(path) || !WriteWholeFile(path, buffer_))
        throw RoutineFailure("cannot write " + path);
    if ((flags & kRetrievedHidden) == 0) {
        run_.OutputFileName = ExtractFileName(path);
        run_.OutputPathName = ExtractFilePath(path);
        run_.OutputFullName = path;
    }
    const int32_t recordFlags = feed && flags == 0 ? kRetrievedReplace : flags;
    WriteItem(path, recordFlags, feed ? run_.FeedViewed : 0);
    return Variant(int32_t{0});
}

Variant TProcessor::FileExistsRoutine(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    const std::optional<std::string> path = confinement_->Resolve(Sub(args[0].AsText()));
    return Variant(int32_t{path && FileExists(*path) ? 1 : 0});
}

Variant TProcessor::LoadData(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    const std::string path = ConfinePath(Sub(args[0].AsText()));
    std::string data;
    if (!ReadWholeFile(path, data)) throw RoutineFailure("cannot read " + path);
    run_.LoadedData = std::move(data);
    return Variant(int32_t{1});
}

}  // namespace pw
