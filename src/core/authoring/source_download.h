// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "core/authoring/capture_processing.h"
#include "core/engine/http_client.h"
#include "core/storage/global_settings.h"

namespace pw {

// The request of the wizard's source download: the page with its referrer
// and the wizard's own user agent, no other header.
HttpRequest SourceDownloadRequest(const SourceFetch& fetch);

// Fetches the page of `fetch` with `client` (cookies off, redirects
// followed, the settings' proxy): the whole body when the answer is 200,
// nullopt for anything else, a failure or an abort. Blocks; meant for a
// worker thread, which another thread may stop with client.RequestAbort().
std::optional<std::string> DownloadPageSource(HttpClient& client, const SourceFetch& fetch,
                                              const GlobalSettings& settings);

}  // namespace pw
