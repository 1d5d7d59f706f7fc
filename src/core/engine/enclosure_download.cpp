// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/enclosure_download.h"

#include <cstdio>
#include <fstream>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/engine/routine_rules.h"
#include "core/engine/substitution.h"

namespace pw {

// Works out where a feed's files go and downloads one enclosure there. DownloadEnclosure checks
// the scheme, makes the folder, picks a free name based on EnclosureFileName, streams the body
// into a part file and renames it last; each failure returns early with its error set. It does not
// apply EnclosureTimeouts itself: those limits are for the caller to give the client.
std::string FeedContentFolder(const GlobalSettings& settings, std::string_view homeFolder,
                              std::string_view feedTitle) {
    const std::string setting =
        ReplaceAllNoCase(settings.FeaturePathName, "%TITLE%", PathSafeTitle(feedTitle));
    return WithTrailingSlash(FullFolder(homeFolder, setting));
}

std::string EnclosureFileName(std::string_view url) {
    std::string_view path = url;
    const size_t scheme = path.find("://");
    if (scheme != std::string_view::npos) {
        path.remove_prefix(scheme + 3);
        const size_t slash = path.find('/');
        // An address with no slash after the host has no path, so the host never becomes the file
        // name.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    // Cut before the last slash is looked for, since a query may hold slashes: "a.mp3?u=x/y" would
    // otherwise give "y".
    path = path.substr(0, path.find_first_of("?#"));
    const size_t last = path.rfind('/');
    if (last != std::string_view::npos) path.remove_prefix(last + 1);
    if (path.empty()) return "enclosure";
    // The address's own escapes are kept as they are: the name stays one
    // path part whatever they stand for.
    return PathSafeTitle(path);
}

HttpTimeouts EnclosureTimeouts(const GlobalSettings& settings, int32_t maxMB) {
    HttpTimeouts timeouts;
    timeouts.total = std::chrono::seconds(settings.REQUEST_TIMEOUT);
    int32_t limit = settings.MAX_DOWNLOAD_MB;
    // The feed's limit counts when it is the smaller one or the only one: 100 and 20 give 20, 0
    // and 20 give 20, 100 and 0 give 100.
    if (maxMB > 0 && (limit <= 0 || maxMB < limit)) limit = maxMB;
    // Megabytes become bytes by the shift, so 20 gives 20971520. A negative setting becomes 0
    // before the unsigned cast, which would turn it into a huge limit.
    timeouts.maxBody = static_cast<uint64_t>(limit > 0 ? limit : 0) << 20;
    return timeouts;
}

EnclosureDownloadResult DownloadEnclosure(
    HttpClient& client, const std::string& url, const std::string& folder, int64_t expectedLength,
    const std::function<void(uint64_t bytes, uint64_t total)>& progress) {
    EnclosureDownloadResult out;
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        out.error = "not an http or https address (" + url + ")";
        return out;
    }
    const std::string dir = WithTrailingSlash(folder);
    if (!ForceFolders(dir)) {
        out.error = "cannot create the folder " + dir;
        return out;
    }
    const std::string target = FreeFileName(dir + EnclosureFileName(url), dir.size(),
                                            [](const std::string& p) { return FileExists(p); });
    const std::string part = target + ".part";
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    if (!file) {
        out.error = "cannot create " + part;
        return out;
    }
    const uint64_t total = expectedLength > 0 ? static_cast<uint64_t>(expectedLength) : 0;
    if (progress) {
        client.SetProgressHandler([&](uint64_t bytes) { progress(bytes, total); });
    }
    HttpRequest request;
    request.url = url;
    const HttpResult result = client.Get(request, [&file](std::string_view piece) {
        file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        // Tells the client when a write failed, for example on a full disk.
        return static_cast<bool>(file);
    });
    // The handler refers to locals of this call, so it must be removed before returning.
    client.SetProgressHandler({});
    // Closing flushes the last bytes, so a late write error still shows in the test below, ahead
    // of the rename.
    file.close();
    if (!result.ok || !file) {
        std::remove(part.c_str());
        // An empty client error means that writing the file is what failed.
        out.error = (result.error.empty() ? std::string("cannot write ") + part : result.error) +
                    " (" + url + ")";
        return out;
    }
    if (std::rename(part.c_str(), target.c_str()) != 0) {
        std::remove(part.c_str());
        out.error = "cannot rename " + part;
        return out;
    }
    out.ok = true;
    out.path = target;
    return out;
}

}  // namespace pw
