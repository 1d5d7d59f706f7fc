// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/authoring/source_download.h"

#include <exception>

#include "core/engine/text_encoding.h"
#include "core/engine/texts.h"

namespace pw {

HttpRequest SourceDownloadRequest(const SourceFetch& fetch) {
    HttpRequest request;
    request.url = fetch.address;
    request.referer = fetch.referrer;
    request.userAgent = kSourceUserAgent;
    return request;
}

std::optional<std::string> DownloadPageSource(HttpClient& client, const SourceFetch& fetch,
                                              const GlobalSettings& settings) {
    try {
        client.SetProxy(ProxyFromSettings(settings));
        std::string body;
        const HttpResult result = client.Get(SourceDownloadRequest(fetch), body);
        if (result.ok && result.status == 200) {
            // The text the bookmark's get_http will cut, so that markers
            // taken from it match there.
            const std::string contentType = result.headers.Value(engine_text::kContentTypeName);
            ConvertToUtf8(KindOfFetched(contentType, body, false), contentType, body);
            return body;
        }
    } catch (const std::exception&) {
        // Any failure reads as a page that could not be had.
    }
    return std::nullopt;
}

}  // namespace pw
