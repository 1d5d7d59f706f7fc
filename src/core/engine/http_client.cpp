// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "core/base/text.h"
#include "core/storage/global_settings.h"

namespace pw {

// Runs HTTP GET and form POST requests over a reusable libcurl handle and turns the outcome into
// an HttpResult. The public request methods end in Impl::Perform, which sets the handle up anew
// from the request and the client's stored settings, then runs the transfer. Meanwhile OnBody,
// OnHeader and OnProgress share one Transfer on Perform's stack. Exceptions from a sink or
// progress handler are caught there and thrown again once libcurl has returned. An abort request
// stays in force until ResetAbort. ProxyFromSettings supplies the proxy part, leaving the other
// fields at their defaults when the proxy is off.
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

namespace {

// Set for the first address and for redirects alike, so a server cannot redirect the client to
// another scheme such as file.
constexpr const char* kProtocols = "http,https";

// call_once lets clients created at the same time in several threads wait for a single
// initialization.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Cleaning up the handle also closes the connections it keeps for reuse.
struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// Appends one header line; the list owns copies of the texts.
void AppendHeader(SlistPtr& list, const std::string& line) {
    // A null list starts a new one. On failure libcurl leaves the old list as it was, still owned
    // by list, so it is freed when the exception passes.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) throw std::bad_alloc();
    // The grown list starts with the old one: ownership passes to it whole.
    static_cast<void>(list.release());
    list.reset(grown);
}

// The extra header text may hold several lines. Each becomes its own header;
// a line with no name or no value would make libcurl drop one of its own
// headers (e.g. "Host:"), so such lines are left out.
void AppendExtraHeaders(SlistPtr& list, std::string_view text) {
    // Splits at each CR or LF, so a CRLF yields an empty piece that the colon test drops. For "A:
    // 1\r\nB: 2" (10 characters) the pieces start at 0, 5 and 6; then start becomes 11 and the
    // loop ends.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0 &&
            !Trim(std::string_view(line).substr(colon + 1)).empty()) {
            AppendHeader(list, line);
        }
        start = end + 1;
    }
}

}  // namespace

// A repeated name is kept as a further line, in the order of arrival.
void HttpHeaders::Add(std::string name, std::string value) {
    lines_.emplace_back(std::move(name), std::move(value));
}

// For headers that may come several times, such as Set-Cookie. The result is empty when the name
// is absent.
std::vector<std::string> HttpHeaders::Values(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : lines_) {
        if (EqualsNoCase(key, name)) values.push_back(value);
    }
    return values;
}

// The first match wins. A missing header and one with an empty value both give an empty text; Has
// tells them apart.
std::string HttpHeaders::Value(std::string_view name) const {
    for (const auto& [key, value] : lines_) {
        if (EqualsNoCase(key, name)) return value;
    }
    return {};
}

bool HttpHeaders::Has(std::string_view name) const {
    for (const auto& line : lines_) {
        if (EqualsNoCase(line.first, name)) return true;
    }
    return false;
}

// The settings here last from one request to the next, while Transfer lives for one. Held through
// a pointer, it keeps its address when the client is moved.
struct HttpClient::Impl {
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::atomic<bool> abort{false};
    ProxySettings proxy;
    HttpTimeouts timeouts;
    ProgressHandler progress;
    std::string trustFile;

    // State of the request in progress, read by the callbacks.
    struct Transfer {
        Impl* owner = nullptr;
        HttpResult* result = nullptr;
        const BodySink* sink = nullptr;
        // This flag and tooLarge tell apart two refusals that libcurl reports with the same write
        // error.
        bool sinkRefused = false;
        bool tooLarge = false;
        // Zero means no limit.
        uint64_t maxBody = 0;
        std::exception_ptr failure;  // thrown by the sink or the progress handler
        std::vector<std::pair<std::string, std::string>> headers;
    };

    // Receives the body piece by piece, split at arbitrary places. Returning a count other than
    // length makes libcurl end the transfer with a write error.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t length = size * count;
        if (transfer->owner->abort.load()) return 0;
        // Tested before the sink sees the piece: with a limit of 1000 and 900 bytes delivered, a
        // piece of 200 is refused, while one of 100 still passes.
        if (transfer->maxBody != 0 && transfer->result->bytes + length > transfer->maxBody) {
            transfer->tooLarge = true;
            return 0;
        }
        // Nothing may be thrown through libcurl; it is carried past it.
        try {
            if (!(*transfer->sink)(std::string_view(data, length))) {
                transfer->sinkRefused = true;
                return 0;
            }
            // Counted once the sink has accepted the piece, so the progress handler gets the sum
            // of what was delivered.
            transfer->result->bytes += length;
            if (transfer->owner->progress) transfer->owner->progress(transfer->result->bytes);
        } catch (...) {
            transfer->failure = std::current_exception();
            return 0;
        }
        return length;
    }

    // Called for every header line of every response in a redirect chain
    // (and of a proxy's CONNECT answer); a status line starts a new set, so
    // the final response's headers remain.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t length = size * count;
        std::string_view raw(data, length);
        auto& headers = transfer->headers;
        if (StartsWithNoCase(raw, "HTTP/")) {
            headers.clear();
            transfer->result->statusLine = Trim(raw);
            return length;
        }
        // Removes the line end, so the blank line that closes a header block becomes empty and is
        // skipped.
        std::string line = TrimRight(raw);
        if (line.empty()) return length;
        if (raw[0] == ' ' || raw[0] == '\t') {
            // A folded continuation of the previous header's value.
            if (!headers.empty()) headers.back().second += " " + Trim(line);
            return length;
        }
        // Splits at the first colon only, so a value holding a time such as 10:20 keeps its own.
        size_t colon = line.find(':');
        if (colon == std::string::npos) return length;
        headers.emplace_back(Trim(std::string_view(line).substr(0, colon)),
                             Trim(std::string_view(line).substr(colon + 1)));
        return length;
    }

    // libcurl calls this also while no data arrives, so an abort gets through on a silent
    // connection. A nonzero return ends the transfer as aborted by callback.
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* transfer = static_cast<Transfer*>(user);
        return transfer->owner->abort.load() ? 1 : 0;
    }

    HttpResult Perform(const HttpRequest& request, const std::string_view* form,
                       const BodySink& sink);
};

// A null form means GET, otherwise its bytes are posted. Failures of the transfer come back in the
// result; exceptions from the sink or progress handler leave as exceptions.
HttpResult HttpClient::Impl::Perform(const HttpRequest& request, const std::string_view* form,
                                     const BodySink& sink) {
    HttpResult result;
    if (abort.load()) {
        result.failure = HttpFailure::Aborted;
        result.error = "Request aborted";
        return result;
    }

    // Every request is configured anew; live connections survive the reset.
    CURL* h = easy.get();
    curl_easy_reset(h);
    // Starts empty, so an untouched buffer shows that libcurl gave no details and its general text
    // for the code is used instead.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.owner = this;
    transfer.result = &result;
    transfer.sink = &sink;

    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would not go well with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    // With this option set libcurl unpacks compressed answers before OnBody sees them, so maxBody
    // and the byte count refer to the unpacked size.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    // Ends a transfer that stays below this many bytes per second for the time set next. It is
    // reported as a timeout, like the connect and total limits.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, timeouts.lowSpeedLimit);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.lowSpeedTime.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
    transfer.maxBody = timeouts.maxBody;
    // Certificates are always checked; there is deliberately no switch to
    // skip it. Only the set of trusted authorities may be replaced.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name, in addition to the check of its
    // chain above.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trustFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, trustFile.c_str());

    // An empty proxy text also keeps libcurl from taking one from the
    // environment, and an empty exclusion list keeps the environment's
    // no_proxy from routing around the chosen proxy.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "");
    // An active proxy without a host counts as none, and the request goes out directly.
    if (proxy.active && !proxy.host.empty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.host.c_str());
        if (proxy.port > 0) curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
        if (proxy.basicAuth) {
            curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    }

    if (!request.referer.empty()) curl_easy_setopt(h, CURLOPT_REFERER, request.referer.c_str());
    if (!request.userAgent.empty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
    SlistPtr headers;
    if (!request.accept.empty()) AppendHeader(headers, "Accept: " + request.accept);
    AppendExtraHeaders(headers, request.extraHeaders);
    // No "Expect: 100-continue" round trip before a larger form.
    if (form != nullptr) AppendHeader(headers, "Expect:");
    // libcurl keeps only the pointer, so headers must live until the transfer is over.
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (request.http10) curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);

    if (form != nullptr) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // The length is given explicitly because a string_view need not end in a zero byte and may
        // contain some. libcurl does not copy the data, so the form must outlast the transfer.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, form->data());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    // Without this libcurl does not call OnProgress at all.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    CURLcode code = curl_easy_perform(h);

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // When a proxy refuses the CONNECT, no server has answered; the status is then the proxy's,
    // for example 407.
    if (status == 0) curl_easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &status);
    result.status = status;
    char* finalUrl = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &finalUrl) == CURLE_OK && finalUrl) {
        // Copied now, since the text belongs to the handle.
        result.finalUrl = finalUrl;
    }
    // The handle must not keep pointers to this frame's buffer, headers and
    // callback state.
    curl_easy_reset(h);
    // Thrown only after the reset, so the handle holds no pointer to this frame when the stack
    // unwinds.
    if (transfer.failure) std::rethrow_exception(transfer.failure);
    // Done for failed transfers too, so the caller gets the headers that came with, say, a 404.
    for (auto& [name, value] : transfer.headers) result.headers.Add(name, value);

    if (code != CURLE_OK) {
        // The abort flag is tested as well because OnBody stops an aborted transfer by returning
        // 0, which libcurl reports as a write error.
        if (code == CURLE_ABORTED_BY_CALLBACK || abort.load()) {
            result.failure = HttpFailure::Aborted;
            result.error = "Request aborted";
        } else {
            if (code == CURLE_WRITE_ERROR && transfer.tooLarge) {
                result.failure = HttpFailure::TooLarge;
                errorBuffer[0] = '\0';
                result.error = "the answer passed the size limit of " +
                               std::to_string(timeouts.maxBody) + " bytes";
            } else if (code == CURLE_WRITE_ERROR && transfer.sinkRefused) {
                result.failure = HttpFailure::Storage;
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                result.failure = HttpFailure::TimedOut;
            } else {
                result.failure = HttpFailure::Network;
            }
            if (result.failure != HttpFailure::TooLarge)
                result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
        }
    } else if (status != 200) {
        // Anything but 200 counts as a failure here, including a 304; HttpCache::Fetch turns that
        // one into a success when it has the kept body.
        result.failure = HttpFailure::Status;
        result.error = "HTTP status " + std::to_string(status);
    } else {
        result.ok = true;
    }
    // The password goes only to the transfer: should any message echo it,
    // it is masked here.
    if (!proxy.password.empty()) result.error = ReplaceAll(result.error, proxy.password, "***");
    return result;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    // Must come before curl_easy_init, which would otherwise do the global setup itself.
    GlobalInitOnce();
    impl_->easy.reset(curl_easy_init());
    // Perform uses the handle without a test and relies on this.
    if (!impl_->easy) throw std::runtime_error("The HTTP client could not be created");
}

HttpClient::~HttpClient() = default;
// A client moved from has no impl_ left, which is why the abort methods test for it.
HttpClient::HttpClient(HttpClient&& other) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&& other) noexcept = default;

// Applies from the next request on, as Perform sets its options from the stored values each time.
void HttpClient::SetProxy(const ProxySettings& proxy) {
    impl_->proxy = proxy;
}

void HttpClient::SetTimeouts(const HttpTimeouts& timeouts) {
    impl_->timeouts = timeouts;
}

// An empty path leaves libcurl its own default set of authorities.
void HttpClient::SetTrustedAuthorities(std::string pemFile) {
    impl_->trustFile = std::move(pemFile);
}

void HttpClient::SetProgressHandler(ProgressHandler handler) {
    impl_->progress = std::move(handler);
}

// The body gathers whatever arrives, so after a failure it may hold a part of the answer or the
// text of an error page.
HttpResult HttpClient::Get(const HttpRequest& request, std::string& body) {
    body.clear();
    BodySink sink = [&body](std::string_view piece) {
        body.append(piece);
        return true;
    };
    return impl_->Perform(request, nullptr, sink);
}

// The sink gets the pieces as they arrive and stops the transfer by returning false, which is
// reported as a Storage failure.
HttpResult HttpClient::Get(const HttpRequest& request, const BodySink& sink) {
    return impl_->Perform(request, nullptr, sink);
}

// The form is sent as it stands, so the caller must have encoded it.
HttpResult HttpClient::PostForm(const HttpRequest& request, std::string_view form,
                                std::string& body) {
    body.clear();
    BodySink sink = [&body](std::string_view piece) {
        body.append(piece);
        return true;
    };
    return impl_->Perform(request, &form, sink);
}

// Meant to be called while another thread runs a request, so it touches only the atomic flag. The
// running transfer ends at its next callback, and later requests return Aborted at once until
// ResetAbort.
void HttpClient::RequestAbort() {
    if (impl_) impl_->abort.store(true);
}

void HttpClient::ResetAbort() {
    if (impl_) impl_->abort.store(false);
}

bool HttpClient::AbortRequested() const {
    return impl_ && impl_->abort.load();
}

}  // namespace pw
