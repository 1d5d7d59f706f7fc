#pragma once

// pagewren-server started on 127.0.0.1 for one test, with its own data
// folder, and the client (a pagewren-cli built to trust the test publisher
// key) on its own home, pointed at it.

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_home.h"

namespace pw::test {

class ServerFixture : public ::testing::Test {
  protected:
    TempHome data;
    TempHome home;
    std::unique_ptr<ChildProcess> server;
    int port = 0;

    void SetUp() override {
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{PAGEWREN_SERVER, "serve", "--port", "0", "--data", data.Path(),
                                     "--read-timeout", "1", "--threads", "4"});
        const std::string listening = "Listening on http://127.0.0.1:";
        ASSERT_TRUE(server->WaitForStderr(listening)) << server->Stderr();
        const std::string err = server->Stderr();
        port = std::stoi(err.substr(err.find(listening) + listening.size()));
        Client({"settings", "FeatureServer", Base()});
        Client({"settings", "IgnoreOnlineTest", "1"});
    }
    void TearDown() override {
        // A clean stop on SIGTERM, and no leaks on the way out.
        server->Signal(SIGTERM);
        EXPECT_EQ(server->Wait(), 0) << server->Stderr();
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

    ProcessResult Admin(std::vector<std::string> args) {
        args.insert(args.begin(), {PAGEWREN_SERVER, "--data", data.Path()});
        return RunProcess(args);
    }
    // An administration command that must succeed; its standard output.
    std::string Ok(const std::vector<std::string>& args) {
        ProcessResult r = Admin(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    ProcessResult Client(std::vector<std::string> args) {
        args.insert(args.begin(), {PAGEWREN_TESTKEY_CLI, "--home", home.Path()});
        return RunProcess(args);
    }
    // A check as on a new day: the client's "already checked today" question
    // stays out of the way.
    ProcessResult Check(std::vector<std::string> args = {}) {
        Client({"settings", "LastUpdate", "0"});
        args.insert(args.begin(), "check-updates");
        return Client(args);
    }
    std::string Setting(const std::string& key) {
        std::string out = Client({"settings", key}).out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

}  // namespace pw::test
