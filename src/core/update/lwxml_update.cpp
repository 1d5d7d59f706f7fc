// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/lwxml_update.h"

#include <exception>

#include "core/app/error_log.h"
#include "core/base/clock.h"
#include "core/base/text.h"
#include "core/update/answer_parser.h"

namespace pw {

namespace {

// Runs one exchange with the server: two GET requests obtain and verify a login id, then a form
// post sends it with the version, request and subscription. Update is the guard around UpdateSteps
// and turns exceptions into a result code; UpdateSteps calls Login, posts, and copies what
// TLWXMLParser read into the result members. The login id and the HTTP client travel from Login to
// the post in loginId_ and http_, so the post depends on a Login that returned 1.
constexpr const char* kLogModule = "LWXMLCommunications";
// Line numbers of the log locations, kept stable so the log reads the same
// from version to version.
constexpr int kLineStep1 = 93;
constexpr int kLineStep1Refused = 108;
constexpr int kLineStep2 = 140;
constexpr int kLineStep2Refused = 144;
constexpr int kLineNoLogin = 154;
constexpr int kLinePost = 203;

constexpr const char* kAgent = "Pagewren";
constexpr int kLoginAttempts = 3;

void LogError(const std::string& message, int line) {
    LogLineTo(message, kLogError, std::string(kLogModule) + " (" + std::to_string(line) + ")");
}

void Show(const LWXMLUpdate::StatusFn& status, const std::string& text) {
    if (status) status(text);
}

// The login sets the client to HTTP 1.0; the setting stays for the whole
// exchange.
HttpRequest ServerRequest(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    request.referer = kAgent;
    request.userAgent = kAgent;
    request.http10 = true;
    return request;
}

// The match is case-sensitive and may lie anywhere in the body: "xx ERROR 5" is a refusal, "error"
// is not. An empty body is not a refusal either.
bool Refused(const std::string& body) {
    return body.find("ERROR") != std::string::npos;
}

}  // namespace

std::string BuiltInDownloadPage() {
    return BuiltInFeatureServer() + "/download.php";
}

std::string QueryValue(const std::string& value) {
    static const std::string kUnsafe = " \"<>\\^`{|}";
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : value) {
        // Without the unsigned cast a byte above 127 could be negative and index outside kHex. A
        // line feed, 0x0A, gives the digits at 0 and 10, so "ab\n" becomes "ab%0A".
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || kUnsafe.find(c) != std::string::npos) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// VersionLocation starts at the built-in page even when another base address is given, and changes
// only when an answer names one. The settings are held by reference and must outlive this object.
LWXMLUpdate::LWXMLUpdate(const std::string& baseAddress, const std::string& scriptPath,
                         GlobalSettings& settings)
    : WebSiteLocation(baseAddress.empty() ? BuiltInFeatureServer() : baseAddress),
      WebScriptPath(scriptPath.empty() ? kDefaultWebScriptPath : scriptPath),
      VersionLocation(BuiltInDownloadPage()),
      UpdateTime(TheClock().Now()),
      settings_(settings) {}

LWXMLUpdate::~LWXMLUpdate() = default;

void LWXMLUpdate::SetTimeouts(const HttpTimeouts& timeouts) {
    timeouts_ = timeouts;
}

std::unique_ptr<HttpClient> LWXMLUpdate::NewClient() const {
    auto client = std::make_unique<HttpClient>();
    client->SetTimeouts(timeouts_);
    // The proxy is read from the settings for each new client, so a changed proxy takes effect at
    // the next login.
    client->SetProxy(ProxyFromSettings(settings_));
    return client;
}

int LWXMLUpdate::Login(const StatusFn& status) {
    Show(status, "Connecting...");
    http_ = NewClient();
    const std::string scripts = WebSiteLocation + WebScriptPath;
    int attempts = 0;
    for (;;) {
        // An id left from an earlier exchange skips step one and goes straight to verification. If
        // the server refuses it there, it is cleared with attempts still 0, so three fresh
        // requests can follow.
        if (loginId_.empty()) {
            Show(status, "Logging In...");
            HttpResult result =
                http_->Get(ServerRequest(scripts + "login.php?PWMachine=" + Machine), lastBody_);
            loginId_.clear();
            // A failed transfer ends the login at once; only a refusal or an empty answer leads to
            // another round.
            if (!result.ok) {
                LogError("Unable to communicate: Step #1", kLineStep1);
                return 0;
            }
            if (Refused(lastBody_)) {
                LogError(lastBody_, kLineStep1Refused);
            } else {
                // The whole body, line breaks and all: the server knows its ids.
                loginId_ = lastBody_;
            }
            ++attempts;
        }
        // An empty answer to step one leaves the id empty, so verification is skipped, but the
        // round has already been counted.
        if (!loginId_.empty()) {
            Show(status, "Verifing Log In...");
            HttpResult result = http_->Get(
                ServerRequest(scripts + "login.php?LoginType=1&PWLoginId=" + QueryValue(loginId_)),
                lastBody_);
            if (!result.ok) {
                loginId_.clear();
                LogError("Unable to communicate: Step #2", kLineStep2);
                return 0;
            }
            if (Refused(lastBody_)) {
                LogError(lastBody_, kLineStep2Refused);
                loginId_.clear();
            }
        }
        // Only step-one requests are counted. Three refusals in a row bring attempts to 3 and end
        // the loop with an empty id, which is the failure case below.
        if (!loginId_.empty() || attempts >= kLoginAttempts) break;
    }
    if (!loginId_.empty()) return 1;  // the client stays for the post
    http_.reset();
    LogError("No valid Login: Step 1&2", kLineNoLogin);
    return 0;
}

int LWXMLUpdate::Update(const StatusFn& status) {
    try {
        return UpdateSteps(status);
    } catch (const std::exception& e) {
        LogError(std::string("(XMLCom) ") + e.what(), kLinePost);
    } catch (...) {
    }
    http_.reset();
    return kFailed;
}

int LWXMLUpdate::UpdateSteps(const StatusFn& status) {
    WebSiteLocation = Trim(WebSiteLocation);
    if (ToUpperAscii(std::string_view(WebSiteLocation).substr(0, 4)) != "HTTP") {
        WebSiteLocation = "http://" + WebSiteLocation;
    }
    if (Login(status) != 1) return kLoginFailed;

    Show(status, "Downloading Updates...");
    const std::string form = "Login_Id=" + loginId_ + "&Version=" + Version +
                             "&Request=" + Request + "&Subscription=" + Subscription;
    std::string body;
    HttpResult result = http_->PostForm(
        ServerRequest(WebSiteLocation + WebScriptPath + "RecordKeeper.php"), form, body);
    http_.reset();
    // The status is checked before ok, so an answer of 500 is kPostFailed whether or not its body
    // arrived whole. Only a 200 that broke off reaches the next check.
    if (result.status != 200) {
        LogError("(XMLCom) Unable to Download Updates Error Code: " + result.statusLine + " (" +
                     std::to_string(result.status) + ")",
                 kLinePost);
        return kPostFailed;
    }
    if (!result.ok) {
        // The answer began but did not arrive whole: reading half of it would
        // act on values the server never sent together.
        LogError("(XMLCom) Unable to Download Updates: " + result.error, kLinePost);
        return kFailed;
    }

    Show(status, "Processing...");
    TLWXMLParser parser;
    parser.StatusLabel = status;
    parser.Log = [](const std::string& message, int level, const std::string& location) {
        LogLineTo(message, level, location);
    };
    // The user agent goes straight into the settings when the parser reports it, not with the
    // results below, so a later parse error does not undo it.
    parser.OnUserAgent = [this](const std::string& userAgent) { settings_.UserAgent = userAgent; };
    parser.LoadFromString(body);
    parser.Parse();

    // When the answer names no version, the caller's own is reported, so comparing the two shows
    // no update. An empty location keeps the earlier one, while the fields below are overwritten
    // even with empty values.
    NewVersion = parser.NewVersion().empty() ? Version : parser.NewVersion();
    if (!parser.VersionLocation().empty()) VersionLocation = parser.VersionLocation();
    command_ = parser.Command();
    message_ = parser.Message();
    server_ = parser.Server();
    lockDownVersion_ = parser.LockDownVersion();
    systemMessages_ = parser.System_Messages();
    systemMessagesCounter_ = parser.System_Messages_Counter();
    return parser.XML_Parse_Errors() <= 0 ? kUpdated : kFailed;
}

}  // namespace pw
