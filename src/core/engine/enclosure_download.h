// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/engine/http_client.h"
#include "core/storage/global_settings.h"

namespace pw {

// The folder a feed's files are saved in: the FeaturePathName setting with
// the feed's title (made path-safe) for %TITLE%, under the home folder.
std::string FeedContentFolder(const GlobalSettings& settings, std::string_view homeFolder,
                              std::string_view feedTitle);

// The name an enclosure is saved under: the last part of its address's path,
// without query or fragment, made path-safe; "enclosure" when that is empty.
std::string EnclosureFileName(std::string_view url);

// The limits of an enclosure download: the engine's request time-out and
// size limit (REQUEST_TIMEOUT, MAX_DOWNLOAD_MB), and the feed's own size
// limit when it is smaller (maxMB > 0).
HttpTimeouts EnclosureTimeouts(const GlobalSettings& settings, int32_t maxMB);

struct EnclosureDownloadResult {
    bool ok = false;
    std::string path;   // the saved file when ok
    std::string error;  // why not, with the address, when not ok
};

// Downloads one enclosure into `folder` (blocking: for a worker thread; the
// client's RequestAbort ends it at once). Only http and https addresses are
// fetched. The body goes into "<name>.part" and is renamed when whole, never
// over an existing file (a free alternative name is taken), so a failed or
// cut download leaves nothing behind. `progress` gets the bytes so far and
// the expected total (0 when unknown).
EnclosureDownloadResult DownloadEnclosure(
    HttpClient& client, const std::string& url, const std::string& folder, int64_t expectedLength,
    const std::function<void(uint64_t bytes, uint64_t total)>& progress = {});

}  // namespace pw
