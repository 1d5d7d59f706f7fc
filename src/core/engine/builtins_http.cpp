// SPDX-License-Identifier: GPL-3.0-or-later
// HTTP and file routines: get_http, set_useragent, set_extension, save_file,
// file_exists, load_data.

#include "core/app/error_log.h"
#include "core/base/paths.h"
#include "core/engine/builtin_args.h"
#include "core/engine/builtins.h"
#include "core/engine/http_cache.h"
#include "core/engine/routine_rules.h"
#include "core/engine/script_run.h"
#include "core/engine/text_encoding.h"
#include "core/engine/text_routines.h"
#include "core/engine/texts.h"

namespace pw {

namespace {

// Pages and feeds reach the text routines and the saved files as UTF-8,
// whatever they were written in; everything else keeps its bytes.
void ConvertFetched(ScriptRun& run, const HttpResult& result, std::string& body) {
    // The Content-Type header, the bytes themselves and the bookmark's feed bit together decide
    // the kind, and that kind rules how the body is converted in place.
    const std::string contentType = result.headers.Value(engine_text::kContentTypeName);
    const Utf8Conversion text =
        ConvertToUtf8(KindOfFetched(contentType, body, (run.current.FileType & kFileTypeFeed) != 0),
                      contentType, body);
    if (!text.note.empty())
        LogLineTo(engine_text::kCharsetNotUsed + run.state.Url + ": " + text.note, kLogDebug,
                  PW_HERE);
}

// Fetches the substituted address into run.buffer and answers 1, or 0 with the buffer emptied. On
// the way it sets the Extension, Url and Referer of run.state.
Variant GetHttpRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<3>(in);
    const std::string address = args[0].AsText();
    const std::string referer = args[1].AsText();
    const std::string header = args[2].AsText();

    // An extension forced by set_extension serves one fetch: it is moved out and then cleared,
    // since a moved-from string has no guaranteed value. Otherwise the address gives the
    // extension, and a feed overrides that with its own.
    if (run.state.ForcedExtension.empty()) {
        run.state.Extension = AddressExtension(address);
        if (run.current.FileType & kFileTypeFeed) run.state.Extension = engine_text::kFeedExtension;
    } else {
        run.state.Extension = std::move(run.state.ForcedExtension);
        run.state.ForcedExtension.clear();
    }
    run.state.Url = run.Sub(address);
    run.state.Referer = run.Sub(referer);

    // Fetch and convert; a feed goes through the cache, which asks whether
    // it changed and on a 304 hands back the text kept from the last answer
    // (already converted: a 304 carries no charset to convert by).
    const HttpCache::Fetcher fetch = [&](const std::string& conditions, std::string& body) {
        // Pieces are appended below, so text left in the body from before would end up in front of
        // the new page.
        body.clear();
        // The cache's conditions, when there are some, are sent in place of the script's header,
        // and the last argument tells Fetch that the request is conditional.
        HttpResult result = run.Fetch(
            run.state.Url, run.state.Referer, conditions.empty() ? header : conditions,
            [&body](std::string_view piece) {
                body.append(piece);
                return true;
            },
            !conditions.empty());
        if (result.ok) ConvertFetched(run, result, body);
        return result;
    };
    const HttpResult result = CachedFetch(run.FeedCache(header), run.state.Url, run.buffer, fetch);
    if (!result.ok) {
        // A failed fetch must not leave a partial or earlier page for the text routines that read
        // the buffer next.
        run.buffer.clear();
        return Variant(int32_t{0});
    }
    const std::string cookies = CookieLines(result.headers.Values(engine_text::kCookieName),
                                            result.headers.Values(engine_text::kSetCookieName));
    // Without cookies in the answer the script's variable is not touched and keeps its earlier
    // value.
    if (!cookies.empty()) run.interp.SetGlobal(engine_text::kVarCookies, Variant(cookies));
    return Variant(int32_t{1});
}

Variant SetUseragentRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    run.userAgentOverride = args[0].AsText();
    return Variant(int32_t{0});
}

// Holds for the next get_http only, which takes the value and clears it.
Variant SetExtensionRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    run.state.ForcedExtension = args[0].AsText();
    return Variant(int32_t{0});
}

Variant SaveFileRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    run.SaveFile(args[0].AsText(), args[1].AsInteger());
    return Variant(int32_t{0});
}

// A path that Resolve gives no result for counts as a missing file and answers 0, so a script can
// test a name without a failure being reported.
Variant FileExistsRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    const std::optional<std::string> path = run.Resolve(run.SubPath(args[0].AsText()));
    return Variant(int32_t{path && FileExists(*path) ? 1 : 0});
}

// Reads into a local text first, so a failed read throws with LoadedData still as it was.
Variant LoadDataRoutine(ScriptRun& run, TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    const std::string path = run.ConfinePath(run.SubPath(args[0].AsText()));
    std::string data;
    if (!ReadWholeFile(path, data)) throw RoutineFailure("cannot read " + path);
    run.state.LoadedData = std::move(data);
    return Variant(int32_t{1});
}

}  // namespace

// Each name must already stand in the table, or BindRoutine throws.
void BindHttpRoutines(BuiltinTable& table, ScriptRun& run) {
    BindRoutine(table, run, "get_http", GetHttpRoutine);
    BindRoutine(table, run, "set_useragent", SetUseragentRoutine);
    BindRoutine(table, run, "set_extension", SetExtensionRoutine);
    BindRoutine(table, run, "save_file", SaveFileRoutine);
    BindRoutine(table, run, "file_exists", FileExistsRoutine);
    BindRoutine(table, run, "load_data", LoadDataRoutine);
}

}  // namespace pw
