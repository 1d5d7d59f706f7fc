// SPDX-License-Identifier: GPL-3.0-or-later
// The add-bookmark wizard's page source download against a loopback server
// and a real proxy.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/authoring/source_download.h"
#include "support/local_http_server.h"
#include "support/tiny_proxy.h"

namespace pw {
namespace {

using test::LocalHttpServer;

// Downloads pages from a local server and compares the optional body that comes back. A body is
// given when the final answer is 200, after following redirects and converting the text to UTF-8;
// a missing page, a server error, a refused connection or an unusable address gives nullopt. The
// other tests cover the headers that are sent, an abort from a second thread and a proxy that asks
// for a password.
TEST(SourceDownloadTest, GivesTheBodyOnlyForAnAnswerOf200) {
    LocalHttpServer server;
    server.Serve("/page", "<html>comic</html>");
    server.Get("/moved",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/page"); });
    // The wizard sees the text the bookmark's script will cut, as UTF-8.
    server.Serve("/legacy", "<p>caf\xE9</p>", "text/html; charset=windows-1252");
    // The 500 carries a body of its own, which shows that the text of an error page is dropped and
    // not returned.
    server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<html>oops</html>", "text/html");
    });
    struct Case {
        std::string address;
        std::optional<std::string> expected;
    };
    // The single byte E9 of the windows-1252 page must come back as the UTF-8 pair C3 A9. The last
    // two cases never get an HTTP answer.
    const Case cases[] = {
        {server.Url("/page"), "<html>comic</html>"},
        {server.Url("/moved"), "<html>comic</html>"},
        {server.Url("/legacy"), "<p>caf\xC3\xA9</p>"},
        {server.Url("/missing"), std::nullopt},
        {server.Url("/broken"), std::nullopt},
        {"http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/", std::nullopt},
        {"not an address", std::nullopt},
    };
    GlobalSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        HttpClient client;
        EXPECT_EQ(DownloadPageSource(client, {c.address, ""}, settings), c.expected);
    }
}

TEST(SourceDownloadTest, SendsOnlyTheReferrerAndItsUserAgentAndKeepsNoCookies) {
    LocalHttpServer server;
    // The cookie arrives with the redirect itself, so a client that kept cookies would already
    // send it on the follow-up request to /echo.
    server.Get("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=1; Path=/");
        res.set_redirect("/echo");
    });
    server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        // A header the request lacks reads as an empty string, so without a cookie nothing follows
        // the last equals sign.
        res.set_content("referer=" + req.get_header_value("Referer") +
                            "|agent=" + req.get_header_value("User-Agent") +
                            "|cookie=" + req.get_header_value("Cookie"),
                        "text/plain");
    });
    HttpClient client;
    const std::optional<std::string> body =
        DownloadPageSource(client, {server.Url("/set"), "http://example.test/list"}, {});
    EXPECT_EQ(body,
              "referer=http://example.test/list|agent=Mozilla/4.0 (compatible; MSIE 5.5; "
              "Windows NT 5.0)|cookie=");
}

TEST(SourceDownloadTest, AnAbortFromAnotherThreadGivesNotFoundAtOnce) {
    LocalHttpServer server;
    server.ServeStalled("/slow", "<html>");
    HttpClient client;
    // Starts with a value so that the final comparison with nullopt proves the call returned and
    // assigned its result.
    std::optional<std::string> body = "unset";
    std::thread worker([&] { body = DownloadPageSource(client, {server.Url("/slow"), ""}, {}); });
    while (server.Hits("/slow") == 0) std::this_thread::yield();
    client.RequestAbort();
    // The worker writes body, so it must be joined before body is read. Joining before the release
    // also means the abort, not the server, ended the download.
    worker.join();
    server.Release();
    EXPECT_EQ(body, std::nullopt);
}

TEST(SourceDownloadTest, GoesThroughTheProxyOfTheSettings) {
    if (test::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed";
    LocalHttpServer server;
    server.Serve("/page", "<html>through</html>");
    test::TinyProxy proxy{"alice", "s3cret"};
    GlobalSettings settings;
    proxy.UseIn(settings);
    HttpClient client;
    EXPECT_EQ(DownloadPageSource(client, {server.Url("/page"), ""}, settings),
              "<html>through</html>")
        << proxy.Log();
    // Only the settings change; the proxy still expects the first password. The failure also
    // proves that the traffic goes through the proxy, since a direct request would still succeed.
    settings.ProxyPassword = "wrong";
    HttpClient other;
    EXPECT_EQ(DownloadPageSource(other, {server.Url("/page"), ""}, settings), std::nullopt);
}

}  // namespace
}  // namespace pw
