// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/engine/http_client.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "core/base/text.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"
#include "support/tiny_proxy.h"

namespace pw {
namespace {

using test::LocalHttpServer;
using test::TinyProxy;

// Longest wait for another thread to make progress. It is a guard against hanging, not an expected
// duration.
constexpr auto kBound = std::chrono::seconds(30);

// Fields not passed stay empty, so a test names just what it is about. The HTTP version is not
// among the parameters; a test that needs HTTP/1.0 sets it on the returned request.
HttpRequest Request(std::string url, std::string referer = {}, std::string userAgent = {},
                    std::string accept = {}, std::string extraHeaders = {}) {
    HttpRequest request;
    request.url = std::move(url);
    request.referer = std::move(referer);
    request.userAgent = std::move(userAgent);
    request.accept = std::move(accept);
    request.extraHeaders = std::move(extraHeaders);
    return request;
}

class HttpClientTest : public ::testing::Test {
  protected:
    HttpClientTest() {
        server.Serve("/ok", "hello", "text/plain");
        // Nothing here may wait for the default minute should a case go wrong.
        client.SetTimeouts({std::chrono::seconds(10), 1, std::chrono::seconds(20)});
    }

    // Puts the answer's body into the shared member. Several tests fetch repeatedly and compare it
    // exactly, so they rely on a new request replacing what the previous one left there.
    HttpResult Fetch(const std::string& path) {
        return client.Get(Request(server.Url(path)), body);
    }

    LocalHttpServer server;
    HttpClient client;  // after the server: its connections close first
    std::string body;
};

// Failure here means the status alone: the exchange itself worked, so the body, status line and
// byte count must be reported as for a success. Even 204, a success code in HTTP, does not count
// as ok.
TEST_F(HttpClientTest, TakesOnlyAFinal200AsSuccess) {
    server.Get("/boom", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("broken", "text/plain");
    });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    struct Case {
        std::string path;
        long status;
        bool ok;
        std::string body;
    };
    // Nothing is registered for /missing; its text comes from the test server. /empty follows a
    // case with a body, which shows that the old text is cleared.
    const std::vector<Case> cases = {
        {"/ok", 200, true, "hello"},
        {"/missing", 404, false, "not found"},
        {"/boom", 500, false, "broken"},
        {"/empty", 204, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResult r = Fetch(c.path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.failure, c.ok ? HttpFailure::None : HttpFailure::Status);
        EXPECT_EQ(r.error.empty(), c.ok);
        // A prefix is compared because the reason phrase after the code is left to the server.
        EXPECT_TRUE(StartsWithNoCase(r.statusLine, "HTTP/1.1 " + std::to_string(c.status)))
            << r.statusLine;
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(r.bytes, c.body.size());
        EXPECT_EQ(r.finalUrl, server.Url(c.path));
    }
}

TEST_F(HttpClientTest, FollowsRedirectChainsToTheFinalAnswer) {
    // Makes a handler for one hop. The X-Hop header it adds lets the test see whether headers of
    // an intermediate answer leak into the final result.
    auto redirect = [](int status, const std::string& location) {
        return [status, location](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_header("Location", location);
            res.set_header("X-Hop", "yes");
        };
    };
    server.Get("/a/start", redirect(301, server.Url("/b/next")));  // absolute
    // Resolved against the folder of the current address: from /b/ one level up is /, which gives
    // /c/final.
    server.Get("/b/next", redirect(302, "../c/final"));            // relative, parent
    server.Get("/c/go", redirect(302, "final"));                   // relative, same folder
    server.Get("/c/final", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Final", "yes");
        res.set_content("done", "text/plain");
    });
    // These starts take 0, 1, 1 and 2 redirects, and must end with the same result.
    for (const std::string start : {"/c/final", "/c/go", "/b/next", "/a/start"}) {
        SCOPED_TRACE(start);
        HttpResult r = Fetch(start);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(body, "done");
        EXPECT_EQ(r.finalUrl, server.Url("/c/final"));
        EXPECT_TRUE(r.headers.Has("X-Final"));
        EXPECT_FALSE(r.headers.Has("X-Hop")) << "headers of a redirect hop were kept";
    }
}

TEST_F(HttpClientTest, GivesUpOnARedirectLoop) {
    server.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "/loop");
    });
    HttpResult r = Fetch("/loop");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, HttpFailure::Network);
    EXPECT_FALSE(r.error.empty());
    // The first request plus one for each redirect followed. The redirect after that is refused
    // before it is sent, so it does not reach the server.
    EXPECT_EQ(server.Hits("/loop"), HttpClient::kMaxRedirects + 1);
}

TEST_F(HttpClientTest, SendsTheRequestHeadersItIsGiven) {
    // Lists the received headers in the fixed order of the names here, not in the order sent. That
    // is why X-Note comes last in the expected text although it was given first. The inner loop
    // prints repeated headers one by one, so two Cookie lines stay visible as two.
    server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        std::string text;
        for (const char* name : {"User-Agent", "Referer", "Accept", "Cookie", "X-Note"}) {
            for (size_t i = 0; i < req.get_header_value_count(name); ++i) {
                text += std::string(name) + "=" + req.get_header_value(name, i) + "\n";
            }
        }
        res.set_content(text, "text/plain");
    });
    struct Case {
        std::string name;
        HttpRequest request;
        std::string expected;
    };
    const std::string url = server.Url("/echo");
    const std::vector<Case> cases = {
        {"nothing set: no agent, no referrer", Request(url), "Accept=*/*\n"},
        {"agent, referrer and accept",
         Request(url, "http://example.org/page", "Pagewren/2.0", "text/html, */*"),
         "User-Agent=Pagewren/2.0\nReferer=http://example.org/page\nAccept=text/html, */*\n"},
        {"cookie lines as collected from an earlier answer, with the empty last one",
         Request(url, "", "", "", "Cookie: a=1\r\nCookie: b=2\r\nCookie: "),
         "Accept=*/*\nCookie=a=1\nCookie=b=2\n"},
        {"line feeds, blank lines and a line without a name",
         Request(url, "", "", "", "X-Note: hi\n\n: nameless\nno colon\nCookie: c=3\n"),
         "Accept=*/*\nCookie=c=3\nX-Note=hi\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResult r = client.Get(c.request, body);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(body, c.expected);
    }
}

TEST_F(HttpClientTest, CollectsEveryValueOfARepeatedResponseHeader) {
    server.Get("/cookies", [](const httplib::Request&, httplib::Response& res) {
        // Three spellings of one name: lookup has to ignore case and keep the values in the order
        // they arrived.
        res.set_header("Set-Cookie", "a=1");
        res.set_header("set-cookie", "b=2; Path=/");
        res.set_header("SET-COOKIE", "c=3");
        res.set_content("", "text/plain");
    });
    HttpResult r = Fetch("/cookies");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.headers.Values("Set-Cookie"),
              (std::vector<std::string>{"a=1", "b=2; Path=/", "c=3"}));
    // Value gives the first of several values, and an empty string for an absent header, where
    // Values gives an empty list.
    EXPECT_EQ(r.headers.Value("sEt-CoOkIe"), "a=1");
    EXPECT_TRUE(r.headers.Values("X-Absent").empty());
    EXPECT_EQ(r.headers.Value("X-Absent"), "");
    EXPECT_EQ(r.headers.Value("Content-Type"), "text/plain");
}

TEST_F(HttpClientTest, PostsAFormBodyUnchanged) {
    // Sends back what arrived: the body as the body, the content type and protocol version as
    // headers, so the test can check the request from the answer.
    server.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Got-Type", req.get_header_value("Content-Type"));
        res.set_header("X-Got-Version", req.version);
        res.set_content(req.body, "text/plain");
    });
    // The piece is 18 bytes long, so 278 copies make 5004 bytes. Its percent sign, plus,
    // ampersand, non-ASCII character and line break would come out changed if the client encoded
    // the form again.
    std::string large;
    while (large.size() < 5000) large += "Key=%41+b&c=d|\xC3\xA9\r\n";
    struct Case {
        std::string name;
        std::string form;
        bool http10;
    };
    const std::vector<Case> cases = {
        {"login form with a line break in the id",
         "Login_Id=abc\r\n&Version=2.0.0.6&Request=2003-06-15|0|5|NA|12|3&Subscription=", false},
        {"large form, HTTP/1.0", large, true},
        {"empty form", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = Request(server.Url("/post"));
        request.http10 = c.http10;
        HttpResult r = client.PostForm(request, c.form, body);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(body, c.form);
        EXPECT_EQ(r.headers.Value("X-Got-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.headers.Value("X-Got-Version"), c.http10 ? "HTTP/1.0" : "HTTP/1.1");
    }
}

TEST_F(HttpClientTest, AbortFromAnotherThreadEndsTheRunningRequest) {
    server.ServeStalled("/slow", "first bytes");
    // Guards started, which the progress handler sets on the worker thread while this thread waits
    // for it.
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false;
    // The handler refers to locals of this test and stays installed for the later fetches too, so
    // those locals must outlive the last request.
    client.SetProgressHandler([&](uint64_t) {
        std::lock_guard lock(mutex);
        started = true;
        cv.notify_all();
    });

    // The worker writes this and the shared body; neither may be read here before the join.
    HttpResult r;
    std::thread worker([&] { r = Fetch("/slow"); });
    {
        // The block ends the lock before the abort and the join. If it were still held, a further
        // progress call would block the worker and the join would not return.
        std::unique_lock lock(mutex);
        // Must not be an ASSERT: returning from here would destroy a thread that has not been
        // joined, which terminates the program.
        EXPECT_TRUE(cv.wait_for(lock, kBound, [&] { return started; }));
    }
    client.RequestAbort();
    worker.join();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, HttpFailure::Aborted);
    // Bytes received before the abort stay with the caller.
    EXPECT_EQ(body, "first bytes");

    // The mark holds until reset: nothing more is sent meanwhile.
    EXPECT_EQ(Fetch("/ok").failure, HttpFailure::Aborted);
    // The refusal happened in the client: the server did not see the request.
    EXPECT_EQ(server.Hits("/ok"), 0);
    client.ResetAbort();
    EXPECT_TRUE(Fetch("/ok").ok);
}

TEST_F(HttpClientTest, GivesUpOnATransferThatStalls) {
    server.ServeStalled("/slow", "some");
    // The rate is averaged over recent seconds: a limit well above the few
    // bytes sent lets the one-second window decide.
    client.SetTimeouts({std::chrono::seconds(5), 1000, std::chrono::seconds(1)});
    HttpResult r = Fetch("/slow");
    EXPECT_FALSE(r.ok);
    // A stall is told apart from other network failures, and the part already received is kept.
    EXPECT_EQ(r.failure, HttpFailure::TimedOut);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(body, "some");
}

TEST_F(HttpClientTest, ReportsProgressAsTheBodyArrives) {
    constexpr size_t kPiece = 64 * 1024;
    constexpr size_t kPieces = 16;
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t offset, httplib::DataSink& sink) {
                                             // The offset is the number of bytes sent so far.
                                             // After 16 pieces it is 16 * 65536 = 1048576, and the
                                             // body is finished.
                                             if (offset >= kPiece * kPieces) {
                                                 sink.done();
                                                 return true;
                                             }
                                             std::string piece(kPiece, 'x');
                                             return sink.write(piece.data(), piece.size());
                                         });
    });
    std::vector<uint64_t> seen;
    client.SetProgressHandler([&](uint64_t bytes) { seen.push_back(bytes); });
    HttpResult r = Fetch("/big");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(body.size(), kPiece * kPieces);
    EXPECT_EQ(r.bytes, body.size());
    // A single call at the end would not be progress. Stopping here also protects the later look
    // at the last element from an empty list.
    ASSERT_GT(seen.size(), 1u);
    // Looks for a neighbouring pair whose first value is not smaller than its second, such as
    // 65536, 65536. Finding none means the counts rise strictly.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end(), std::greater_equal<>()), seen.end())
        << "progress went backwards or repeated";
    EXPECT_EQ(seen.back(), body.size());
}

TEST_F(HttpClientTest, FailsWhereNoHttpAnswerCanCome) {
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "file:///etc/hostname");
    });
    struct Case {
        std::string name;
        std::string url;
    };
    // The redirect case shows that the restriction on schemes covers redirect targets as well as
    // the address first asked for.
    const std::vector<Case> cases = {
        {"connection refused", "http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/"},
        {"a local file", "file:///etc/hostname"},
        {"a redirect to a local file", server.Url("/to-file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResult r = client.Get(Request(c.url), body);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, HttpFailure::Network);
        EXPECT_FALSE(r.error.empty());
        // Empty also for the local file cases, so no file content reached the caller.
        EXPECT_EQ(body, "");
    }
}

TEST_F(HttpClientTest, ABodySinkCanRefuseOrThrow) {
    // This overload hands the body to a callback piece by piece. Returning false means the piece
    // could not be stored, which is reported as a failure of its own kind.
    HttpResult r = client.Get(Request(server.Url("/ok")), [](std::string_view) { return false; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, HttpFailure::Storage);

    // An exception from the callback reaches the caller of Get instead of becoming a result. The
    // lambda states its return type because a body that just throws would be deduced as void.
    EXPECT_THROW(client.Get(Request(server.Url("/ok")),
                            [](std::string_view) -> bool { throw std::runtime_error("disk"); }),
                 std::runtime_error);
    EXPECT_TRUE(Fetch("/ok").ok) << "the client is usable after a failed sink";
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
  public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // Copied before the variable is changed, since setenv may invalidate the pointer from
        // getenv. An unset variable is stored as nullopt, which keeps it distinct from one set to
        // an empty string.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        // Undone in reverse so that a name set twice ends at its first value: going from A to B to
        // C saves A, then B, and restores B, then A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(HttpClientTest, IgnoresProxiesNamedByTheEnvironment) {
    ScopedEnvironment environment;
    // Nothing listens at this port, so a request that used the proxy would fail; success shows
    // that the client connected directly.
    std::string deadProxy = "http://127.0.0.1:" + std::to_string(test::UnusedLocalPort());
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}) {
        environment.Set(name, deadProxy);
    }
    HttpResult r = Fetch("/ok");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(body, "hello");
}

// A certificate that no system store trusts.
void WriteSelfSignedIdentity(const std::string& certFile, const std::string& keyFile) {
    // The ASSERT checks in this helper leave the helper alone, so the caller has to wrap the call
    // to stop as well.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    // The version field counts from zero: 2 means X.509 v3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid from now for 86400 seconds, one day, so that expiry is not the reason for a refusal.
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    // Points into the certificate, which keeps ownership; it is not freed separately.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject, signed with the certificate's own key, is what makes it
    // self-signed. Signing comes after the fields are set because the signature covers them.
    X509_set_issuer_name(cert, name);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
    BIO* certOut = BIO_new_file(certFile.c_str(), "w");
    BIO* keyOut = BIO_new_file(keyFile.c_str(), "w");
    ASSERT_TRUE(certOut && keyOut);
    EXPECT_EQ(PEM_write_bio_X509(certOut, cert), 1);
    EXPECT_EQ(PEM_write_bio_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
    // Freeing the file BIOs flushes and closes them, so both files are complete when the server
    // opens them.
    BIO_free(certOut);
    BIO_free(keyOut);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(HttpClientTls, RefusesAServerWhoseCertificateIsNotTrusted) {
    // Declared before the server and therefore destroyed after it. The files must also be written
    // before the server is constructed with their paths.
    test::TempHome folder;
    ASSERT_NO_FATAL_FAILURE(WriteSelfSignedIdentity(folder / "cert.pem", folder / "key.pem"));
    LocalHttpServer server(folder / "cert.pem", folder / "key.pem");
    server.Serve("/ok", "secret page");
    HttpClient client;
    std::string body;
    HttpResult r = client.Get(Request(server.Url("/ok")), body);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, HttpFailure::Network);
    // A refused connection would also count as a network failure; the wording shows that the
    // certificate was the cause.
    EXPECT_NE(FindNoCase(r.error, "certificate"), std::string::npos) << r.error;
    EXPECT_EQ(body, "");
    // The connection ended in the handshake, before the request was sent.
    EXPECT_EQ(server.Hits("/ok"), 0);
}

class HttpClientProxyTest : public HttpClientTest {
  protected:
    HttpClientProxyTest() {
        // Returns the Via header as the server received it, so the body shows whether a proxy
        // forwarded the request.
        server.Get("/via", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("via:" + req.get_header_value("Via"), "text/plain");
        });
    }
    TinyProxy proxy{"alice", "s3cret"};
};

TEST_F(HttpClientProxyTest, AuthenticatesAtTheProxyOnlyWithTheRightCredentials) {
    struct Case {
        std::string name;
        ProxySettings settings;
        HttpFailure failure;
        long status;
    };
    const int port = proxy.Port();
    const int deadPort = test::UnusedLocalPort();
    // The last case has a wrong password on purpose: with the proxy switched off, the credentials
    // must play no part. A port without a listener gives status 0 because no answer came at all.
    const std::vector<Case> cases = {
        {"right credentials",
         {true, "127.0.0.1", port, true, "alice", "s3cret"},
         HttpFailure::None,
         200},
        // tinyproxy answers wrong credentials with 401, missing ones with 407.
        {"wrong password",
         {true, "127.0.0.1", port, true, "alice", "wrong-pw"},
         HttpFailure::Status,
         401},
        {"authentication off",
         {true, "127.0.0.1", port, false, "alice", "s3cret"},
         HttpFailure::Status,
         407},
        {"no proxy listening",
         {true, "127.0.0.1", deadPort, true, "alice", "s3cret"},
         HttpFailure::Network,
         0},
        {"proxy switched off",
         {false, "127.0.0.1", port, true, "alice", "wrong-pw"},
         HttpFailure::None,
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same client goes through the cases in turn, so new settings must fully replace the
        // old ones. Credentials left over from an earlier case would change the 407 expected with
        // authentication off.
        client.SetProxy(c.settings);
        HttpResult r = Fetch("/via");
        EXPECT_EQ(r.failure, c.failure) << r.error << "\n" << proxy.Log();
        EXPECT_EQ(r.ok, c.failure == HttpFailure::None);
        EXPECT_EQ(r.status, c.status);
        // Error texts can end up in front of users or in logs, so the password must not appear in
        // them.
        EXPECT_EQ(r.error.find(c.settings.password), std::string::npos) << r.error;
        if (r.ok) {
            // tinyproxy names itself in the Via header of what it forwards.
            bool throughProxy = c.settings.active;
            // Checked in both directions: the proxy's name must be present when it is active and
            // absent when it is switched off.
            EXPECT_EQ(FindNoCase(body, "tinyproxy") != std::string::npos, throughProxy) << body;
        }
    }
}

}  // namespace
}  // namespace pw
