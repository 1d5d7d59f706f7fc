#include "core/authoring/source_download.h"

#include <exception>

namespace pw {

ProxySettings ProxyFromSettings(const GlobalSettings& settings) {
    ProxySettings proxy;
    proxy.active = settings.ProxyActive;
    if (!proxy.active) return proxy;
    proxy.host = settings.ProxyServer;
    proxy.port = settings.ProxyPort;
    proxy.basicAuth = settings.ProxyAuthentication;
    proxy.user = settings.ProxyUsername;
    proxy.password = settings.ProxyPassword;
    return proxy;
}

HttpRequest SourceDownloadRequest(const SourceFetch& fetch) {
    HttpRequest request;
    request.url = fetch.address;
    request.referer = fetch.referrer;
    request.userAgent = kSourceUserAgent;
    return request;
}

std::string DownloadPageSource(HttpClient& client, const SourceFetch& fetch,
                               const GlobalSettings& settings) {
    try {
        client.SetProxy(ProxyFromSettings(settings));
        std::string body;
        const HttpResult result = client.Get(SourceDownloadRequest(fetch), body);
        if (result.ok && result.status == 200) return body;
    } catch (const std::exception&) {
        // Any failure reads as a page that could not be had.
    }
    return kPageSourceNotFound;
}

}  // namespace pw
