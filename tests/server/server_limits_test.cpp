// What one client can do to the server: floods of logins, slow and endless
// requests, and addresses as users type them. Every time, the others are
// still served.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/update/machine_record.h"
#include "server/server_fixture.h"

namespace pw {
namespace {

using test::ProcessResult;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using ServerLimitsTest = test::ServerFixture;

TEST_F(ServerLimitsTest, AFloodOfFirstStepsLocksNobodyOut) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    const std::string first =
        "/pw/login.php?PWMachine=" + EncipherMachineRecord("0|0||||77|5|2.0.0.6");
    // More than any table of pending logins would hold.
    int answered = 0;
    std::string id;
    for (int i = 0; i < 10050; ++i) {
        auto res = http.Get(first.c_str());
        if (res && res->status == 200 && !Has(res->body, "ERROR")) {
            ++answered;
            id = res->body;
        }
    }
    EXPECT_EQ(answered, 10050);

    // A new installation logs in and checks in.
    ProcessResult r = Check();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(Ok({"stats"}), "Check-ins: 1\n"));

    // The flood's last id still confirms, once; a changed one never.
    std::string forged = id;
    forged[forged.size() / 2] = forged[forged.size() / 2] == 'a' ? 'b' : 'a';
    auto confirm = [&](const std::string& loginId) {
        auto res = http.Get(("/pw/login.php?LoginType=1&PWLoginId=" + loginId).c_str());
        return res ? res->body : std::string();
    };
    EXPECT_EQ(confirm(forged), "ERROR: login refused");
    EXPECT_EQ(confirm(id), "OK");
    EXPECT_EQ(confirm(id), "ERROR: login refused");

    // The secret the ids are signed with is the owner's alone.
    struct stat info {};
    ASSERT_EQ(::stat((data.Path() + "/login.secret").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace pw
