// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pw {

// Where requests go when a proxy is in use. The password is a secret: it is
// handed to the transfer and never appears in a result or an error text.
struct ProxySettings {
    bool active = false;
    std::string host;
    int port = 0;  // 0: the proxy's default
    bool basicAuth = false;
    std::string user;
    std::string password;
};

struct GlobalSettings;
// The proxy the settings name (inactive when they name none).
ProxySettings ProxyFromSettings(const GlobalSettings& settings);

// No request may hang or grow without end: connecting is bounded, a
// transfer that stays below lowSpeedLimit bytes per second for lowSpeedTime
// is given up, the whole request ends after `total`, and a body (counted
// after decompression) may not pass maxBody bytes. 0 means no bound for
// `total` and maxBody.
struct HttpTimeouts {
    std::chrono::milliseconds connect{30000};
    long lowSpeedLimit = 1;
    std::chrono::seconds lowSpeedTime{60};
    std::chrono::milliseconds total{std::chrono::minutes(5)};
    uint64_t maxBody = uint64_t{64} << 20;
};

// Header lines of the final response, in arrival order. Names compare
// without regard to ASCII case.
class HttpHeaders {
  public:
    void Add(std::string name, std::string value);
    void Clear() { lines_.clear(); }

    // Every value of the header `name` (a repeated header such as
    // Set-Cookie gives several).
    std::vector<std::string> Values(std::string_view name) const;
    // The first value, or empty.
    std::string Value(std::string_view name) const;
    bool Has(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& Lines() const { return lines_; }

  private:
    std::vector<std::pair<std::string, std::string>> lines_;
};

struct HttpRequest {
    std::string url;
    std::string referer;    // sent when not empty
    std::string userAgent;  // sent when not empty
    std::string accept;     // sent when not empty
    // Further header lines as written, one or more separated by line breaks
    // (e.g. several "Cookie: ..." lines). Blank lines and lines without a
    // value are left out.
    std::string extraHeaders;
    bool http10 = false;
};

enum class HttpFailure {
    None,
    Aborted,   // RequestAbort() was called
    TimedOut,  // connect or low-speed time-out
    Network,   // refused, name not found, TLS or protocol failure, too many redirects
    Status,    // the answer came, but its final status is not 200
    Storage,   // the body sink refused the data
    TooLarge,  // the body passed the size limit
};

struct HttpResult {
    // The transfer completed and the final answer is 200, the only status
    // this program takes as success.
    bool ok = false;
    HttpFailure failure = HttpFailure::None;
    long status = 0;         // final status code; 0 when no answer came
    std::string statusLine;  // e.g. "HTTP/1.1 404 Not Found"
    std::string finalUrl;    // address after redirects
    std::string error;       // empty when ok
    uint64_t bytes = 0;      // body bytes received
    HttpHeaders headers;     // of the final response
};

// One libcurl easy handle; live connections are reused between requests.
// Used by one thread at a time, except RequestAbort()/ResetAbort(), which
// any thread may call while a request runs. Redirects are followed, cookies
// are not kept, only http and https are spoken, and only the proxy given
// here is used (never one from the environment). A moved-from client may
// only be assigned to or destroyed.
class HttpClient {
  public:
    // Body bytes received so far in this request; called on the requesting
    // thread after every piece of the body.
    using ProgressHandler = std::function<void(uint64_t bytesSoFar)>;
    // Receives the body piece by piece; returning false fails the request.
    using BodySink = std::function<bool(std::string_view piece)>;

    static constexpr long kMaxRedirects = 20;

    HttpClient();
    ~HttpClient();
    HttpClient(HttpClient&& other) noexcept;
    HttpClient& operator=(HttpClient&& other) noexcept;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetProxy(const ProxySettings& proxy);
    void SetTimeouts(const HttpTimeouts& timeouts);
    void SetProgressHandler(ProgressHandler handler);
    // Servers are verified against the authorities in this PEM file instead
    // of the system store (a private CA). Empty: the system store. Nothing
    // turns the check off.
    void SetTrustedAuthorities(std::string pemFile);

    // GET; `body` is replaced by what the answer carried (also on failure,
    // whatever arrived).
    HttpResult Get(const HttpRequest& request, std::string& body);
    HttpResult Get(const HttpRequest& request, const BodySink& sink);
    // POST of `form` as application/x-www-form-urlencoded, sent unchanged.
    HttpResult PostForm(const HttpRequest& request, std::string_view form, std::string& body);

    // Makes the running request fail at once with HttpFailure::Aborted. The
    // mark stays until ResetAbort(): while it is set, every request fails
    // without being sent.
    void RequestAbort();
    void ResetAbort();
    bool AbortRequested() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pw
