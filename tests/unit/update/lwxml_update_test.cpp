// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/lwxml_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tiny_proxy.h"
#include "support/update_server.h"

namespace pw {
namespace {

using test::LoggedLine;
using test::Reply;

// Runs LWXMLUpdate against a local test server and checks what it sends, what it logs and which
// values it takes from the answer. An exchange logs in with two steps, posts version, request and
// subscription, and then parses the answer; a failure at one stage keeps the later ones from
// running. The fixture provides the server, the settings and a log recorder, and NewExchange()
// gives each test a configured exchange. Expected log lines are built by Error() and compared in
// full, including the location with its number, so a change to a logged text or number has to be
// made here too.
const std::string kComms = "LWXMLCommunications";
// At(93) gives "LWXMLCommunications (93)", the form in which the location is logged.
std::string At(int line) {
    return kComms + " (" + std::to_string(line) + ")";
}
LoggedLine Error(std::string message, int line) {
    return {std::move(message), kLogError, At(line)};
}

class ExchangeTest : public ::testing::Test {
  protected:
    // An exchange with the test server, as the update check sets it up.
    std::unique_ptr<LWXMLUpdate> NewExchange(const std::string& base = {}) {
        // The empty second argument selects the built-in script path "/pw/". The settings are the
        // fixture's own, so an exchange can change what the test sees in them.
        auto update =
            std::make_unique<LWXMLUpdate>(base.empty() ? server.Base() : base, "", settings);
        update->SetTimeouts({std::chrono::seconds(10), 1, std::chrono::seconds(20)});
        update->Machine = "!Abc-_9";
        // This version is also the expected NewVersion when an answer names none.
        update->Version = "2.0.0.6";
        update->Request = "2003-06-15|0|3|NA|5|2";
        return update;
    }
    std::function<void(const std::string&)> Recorder() {
        // The returned function writes into the fixture's list and must not outlive the test.
        return [this](const std::string& text) { shown.push_back(text); };
    }

    test::LogRecorder log;
    test::UpdateServer server;
    GlobalSettings settings;
    std::vector<std::string> shown;
};

TEST_F(ExchangeTest, LogsInWithinThreeAttemptsOfTheTwoSteps) {
    // The reply lists are served in order, and once a list is used up the server gives its normal
    // reply, which confirms the login with the id "4711". Empty lists therefore mean a login
    // without trouble.
    struct Case {
        std::string name;
        std::vector<Reply> step1 = {}, step2 = {};
        int result = 0;
        size_t step1Count = 0, step2Count = 0;
        std::string loginId = {};
        std::vector<LoggedLine> errors = {};
    };
    // A body with upper-case "ERROR" in it refuses the step even though the status is 200;
    // "error-7" below is taken as an ordinary id.
    const Reply refused{200, "ERROR: unknown machine"};
    const Reply expired{200, "LOGIN ERROR"};
    // A refusal or an empty id uses up one of three attempts, and a refusal in step 2 starts again
    // at step 1, so one such refusal makes two requests of each step. An HTTP error status is
    // different: it ends the login at once, with one request and one log line. An empty id uses an
    // attempt without a line of its own, so three of them log only the final one.
    const std::vector<Case> cases = {
        {.name = "confirmed at once",
         .result = 1,
         .step1Count = 1,
         .step2Count = 1,
         .loginId = "4711"},
        {.name = "refused twice, then an id",
         .step1 = {refused, refused, {200, "77"}},
         .result = 1,
         .step1Count = 3,
         .step2Count = 1,
         .loginId = "77",
         .errors = {Error(refused.body, 108), Error(refused.body, 108)}},
        {.name = "refused three times",
         .step1 = {refused, refused, refused},
         .result = 0,
         .step1Count = 3,
         .step2Count = 0,
         .errors = {Error(refused.body, 108), Error(refused.body, 108), Error(refused.body, 108),
                    Error("No valid Login: Step 1&2", 154)}},
        {.name = "empty ids count as attempts",
         .step1 = {{200, ""}, {200, ""}, {200, ""}},
         .result = 0,
         .step1Count = 3,
         .step2Count = 0,
         .errors = {Error("No valid Login: Step 1&2", 154)}},
        {.name = "only upper-case ERROR refuses",
         .step1 = {{200, "error-7"}},
         .result = 1,
         .step1Count = 1,
         .step2Count = 1,
         .loginId = "error-7"},
        {.name = "step 1 answers 500",
         .step1 = {{500, "down"}},
         .result = 0,
         .step1Count = 1,
         .step2Count = 0,
         .errors = {Error("Unable to communicate: Step #1", 93)}},
        {.name = "step 2 answers 404",
         .step2 = {{404, "gone"}},
         .result = 0,
         .step1Count = 1,
         .step2Count = 1,
         .errors = {Error("Unable to communicate: Step #2", 140)}},
        {.name = "step 2 refuses once: step 1 again",
         .step2 = {expired},
         .result = 1,
         .step1Count = 2,
         .step2Count = 2,
         .loginId = "4711",
         .errors = {Error(expired.body, 144)}},
        {.name = "step 2 refuses three times",
         .step2 = {expired, expired, expired},
         .result = 0,
         .step1Count = 3,
         .step2Count = 3,
         .errors = {Error(expired.body, 144), Error(expired.body, 144), Error(expired.body, 144),
                    Error("No valid Login: Step 1&2", 154)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own recorder and server, so request counts and log lines start from
        // zero.
        test::LogRecorder caseLog;
        test::UpdateServer caseServer;
        caseServer.Step1(c.step1);
        caseServer.Step2(c.step2);
        LWXMLUpdate update(caseServer.Base(), "", settings);
        update.Machine = "!m";
        EXPECT_EQ(update.Login(nullptr), c.result);
        // The id is kept only once step 2 has confirmed it. When step 2 answers 404 it stays
        // empty, although step 1 had delivered one.
        EXPECT_EQ(update.LoginId(), c.loginId);
        EXPECT_EQ(caseServer.Step1Sent().size(), c.step1Count);
        EXPECT_EQ(caseServer.Step2Sent().size(), c.step2Count);
        EXPECT_EQ(caseLog.Errors(), c.errors);
    }
}

TEST_F(ExchangeTest, SendsTheLoginIdAsReceivedWithItsLineBreak) {
    server.Step1({{200, "id-1\r\n"}});
    auto update = NewExchange();
    // An empty subscription still sends its field, as the end of the expected body shows.
    update->Subscription = "";
    ASSERT_EQ(update->Update(Recorder()), 1);

    const auto step1 = server.Step1Sent();
    const auto step2 = server.Step2Sent();
    const auto posts = server.Posts();
    ASSERT_EQ(step1.size(), 1u);
    ASSERT_EQ(step2.size(), 1u);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(step1[0].machine, "!Abc-_9");
    EXPECT_EQ(step2[0].loginId, "id-1\r\n");
    // The body carries the id with its line break and the bars of the request unencoded, so the
    // text has to match byte for byte.
    EXPECT_EQ(posts[0].body,
              "Login_Id=id-1\r\n&Version=2.0.0.6&Request=2003-06-15|0|3|NA|5|2&Subscription=");
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
    // The two login steps and the post have to carry the same protocol version and headers.
    for (const auto& sent : {step1[0], step2[0], posts[0]}) {
        EXPECT_EQ(sent.version, "HTTP/1.0");
        EXPECT_EQ(sent.referer, "Pagewren");
        EXPECT_EQ(sent.userAgent, "Pagewren");
    }
    // The texts arrive in the order of the stages, so the list also shows that no stage was
    // skipped or repeated.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Connecting...", "Logging In...", "Verifing Log In...",
                                        "Downloading Updates...", "Processing..."}));
}

TEST_F(ExchangeTest, ReadsTheAnswerAndReportsItsOutcome) {
    // Fields that a case leaves out are expected to be empty, so each case also checks that
    // nothing unexpected was filled in.
    struct Case {
        std::string name;
        std::string answer;
        int status = 200;
        int result = 0;
        std::string newVersion = {}, versionLocation = {}, message = {}, systemMessages = {},
                    lockDown = {}, server = {};
        int32_t counter = 0;
        std::vector<LoggedLine> errors = {};
    };
    // Expected wherever the answer has no VERSIONLOCATION of its own.
    const std::string defaultLocation = BuiltInDownloadPage();
    const std::vector<Case> cases = {
        {.name = "a full answer",
         .answer = "<?xml version=\"1.0\"?>\r\n<VERSION>2.0.0.7</VERSION>\r\n"
                   "<VERSIONLOCATION>http://h/PWU.run</VERSIONLOCATION>\r\n"
                   "<MESSAGE>&lt;b&gt;New&lt;/b&gt; A &amp; B</MESSAGE>\r\n"
                   "<SERVER>http://new</SERVER>\r\n"
                   "<LOCKDOWN>2.0.0.7</LOCKDOWN>\r\n<SYS_MESSAGES>2</SYS_MESSAGES>\r\n"
                   "<M>15,First</M>\r\n<M>16,Hello, world</M>\r\n<COMPLETED>1</COMPLETED>\r\n",
         .status = 200,
         .result = 1,
         .newVersion = "2.0.0.7",
         .versionLocation = "http://h/PWU.run",
         .message = "<b>New</b> A &amp; B",
         .systemMessages = "First\n\nHello, world",
         .lockDown = "2.0.0.7",
         .server = "http://new",
         .counter = 2},
        {.name = "an empty answer keeps this version and the download page",
         .answer = "",
         .status = 200,
         .result = 1,
         .newVersion = "2.0.0.6",
         .versionLocation = defaultLocation,
         .counter = 0},
        {.name = "a root element is a parse error, the values are kept",
         .answer = "<ANSWER><VERSION>2.0.0.9</VERSION><MESSAGE>hi</MESSAGE></ANSWER>",
         .status = 200,
         .result = 0,
         .newVersion = "2.0.0.9",
         .versionLocation = defaultLocation,
         .message = "hi",
         .counter = 0},
        {.name = "a refused group is logged but no parse error",
         .answer = "<VERSION>2.0.0.6</VERSION><SYS_MESSAGES>INVALID VERSION</SYS_MESSAGES>",
         .status = 200,
         .result = 1,
         .newVersion = "2.0.0.6",
         .versionLocation = defaultLocation,
         .counter = 0,
         .errors = {{"(XMLParser - End) Invalid Data Version SYS_MESSAGES", kLogError,
                     "LWXMLParser (96)"}}},
        {.name = "status 500",
         .answer = "<VERSION>2.0.0.8</VERSION>",
         .status = 500,
         .result = -2,
         .newVersion = "2.0.0.0",
         .versionLocation = defaultLocation,
         .lockDown = "1.0.0.0",
         .counter = 0,
         .errors = {Error("(XMLCom) Unable to Download Updates Error Code: HTTP/1.1 500 Internal "
                          "Server Error (500)",
                          203)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogRecorder caseLog;
        // The server is shared by the cases, so the answer and status are set again before each
        // update.
        server.Answer(c.answer, c.status);
        // A new exchange for each case keeps values of the previous answer from passing for new
        // ones.
        auto update = NewExchange();
        EXPECT_EQ(update->Update(nullptr), c.result);
        EXPECT_EQ(update->NewVersion, c.newVersion);
        EXPECT_EQ(update->VersionLocation, c.versionLocation);
        EXPECT_EQ(update->Message(), c.message);
        EXPECT_EQ(update->System_Messages(), c.systemMessages);
        EXPECT_EQ(update->System_Messages_Counter(), c.counter);
        EXPECT_EQ(update->LockDownVersion(), c.lockDown);
        EXPECT_EQ(update->Server(), c.server);
        EXPECT_EQ(caseLog.Errors(), c.errors);
    }
}

TEST_F(ExchangeTest, AFailedLoginEndsTheUpdateBeforeThePost) {
    // An error status in step 1 is not retried, so one reply is enough to fail the login.
    server.Step1({{503, ""}});
    EXPECT_EQ(NewExchange()->Update(nullptr), LWXMLUpdate::kLoginFailed);
    EXPECT_TRUE(server.Posts().empty());

    // Nobody listening is the same failure.
    test::LogRecorder deadLog;
    // Nothing listens on this port, so the connection itself fails; the log line is the same as
    // for an error status in step 1.
    auto update = NewExchange("http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()));
    EXPECT_EQ(update->Update(nullptr), LWXMLUpdate::kLoginFailed);
    EXPECT_EQ(deadLog.Errors(),
              std::vector<LoggedLine>{Error("Unable to communicate: Step #1", 93)});
}

TEST_F(ExchangeTest, AUserAgentInTheAnswerReplacesTheSetting) {
    server.Answer("<USERAGENT>Agent/2</USERAGENT><COMPLETED>1</COMPLETED>");
    // The exchange is gone at the end of this statement, so the new user agent has to be in the
    // settings themselves.
    ASSERT_EQ(NewExchange()->Update(nullptr), 1);
    EXPECT_EQ(settings.UserAgent, "Agent/2");
}

TEST_F(ExchangeTest, PutsASchemeInFrontOnlyWhenTheAddressHasNone) {
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.http.Port());
    struct Case {
        std::string base;
        std::string location;
        int result;
    };
    // Blanks and line breaks around the address are dropped. An existing scheme is recognised in
    // upper case too and is then kept as written, not changed to lower case.
    const std::vector<Case> cases = {
        {hostPort, "http://" + hostPort, 1},
        {"  http://" + hostPort + " \r\n", "http://" + hostPort, 1},
        {"HTTP://" + hostPort, "HTTP://" + hostPort, 1},
        // The test server speaks no TLS: the scheme was kept, so the login fails.
        {"https://" + hostPort, "https://" + hostPort, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        auto update = NewExchange(c.base);
        EXPECT_EQ(update->Update(nullptr), c.result);
        EXPECT_EQ(update->WebSiteLocation, c.location);
    }
}

TEST_F(ExchangeTest, EmptyCreationArgumentsMeanTheBuiltInServer) {
    // No request is sent here; both values are settled when the object is created.
    LWXMLUpdate builtIn("", "", settings);
    EXPECT_EQ(builtIn.WebSiteLocation, BuiltInFeatureServer());
    EXPECT_EQ(builtIn.WebScriptPath, "/pw/");
    LWXMLUpdate given("http://h", "/s/", settings);
    EXPECT_EQ(given.WebSiteLocation, "http://h");
    EXPECT_EQ(given.WebScriptPath, "/s/");
}

TEST(QueryValue, EncodesOnlyWhatCannotStandInAnAddress) {
    // Characters outside the accepted set are encoded byte by byte, so the two bytes of one UTF-8
    // letter give "%C3%A4". The percent sign is left alone, which keeps an already encoded value
    // from being encoded twice. "&" and "=" pass through as well, so the function does not keep a
    // value apart from the parameters after it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"id-1\r\n", "id-1%0D%0A"},
        {"a b", "a%20b"},
        {"Az09-_.~!$&'()*+,;=:@/?%", "Az09-_.~!$&'()*+,;=:@/?%"},
        {"\xC3\xA4", "%C3%A4"},
        {"<x>\"{|}\\^`", "%3Cx%3E%22%7B%7C%7D%5C%5E%60"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(QueryValue(in), out);
    }
}

TEST_F(ExchangeTest, GoesThroughTheProxyWithoutLoggingItsPassword) {
    if (test::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed";
    test::TinyProxy proxy("alice", "s3cret");
    // This has to come before the first exchange, which works with these settings.
    proxy.UseIn(settings);
    EXPECT_EQ(NewExchange()->Update(nullptr), 1) << proxy.Log();
    // One post arrived, so the whole exchange went through, not just the login.
    EXPECT_EQ(server.Posts().size(), 1u);

    // The wrong password contains the right one, so the single search below finds either of them
    // in a log line.
    settings.ProxyPassword = "wrong-s3cret";
    EXPECT_EQ(NewExchange()->Update(nullptr), LWXMLUpdate::kLoginFailed);
    // The count is still 1: with the wrong password the update ended before its post.
    EXPECT_EQ(server.Posts().size(), 1u);
    // The fixture's recorder covers both updates, the successful one and the refused one.
    for (const LoggedLine& line : log.Lines()) {
        EXPECT_EQ(line.message.find("s3cret"), std::string::npos) << line.message;
    }
}

}  // namespace
}  // namespace pw
