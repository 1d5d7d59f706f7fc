// SPDX-License-Identifier: GPL-3.0-or-later
// One bookmark's script run on its own processor: recorded like any other,
// or as a trial that stores nothing and hands its items back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/paths.h"
#include "core/run/single_script_run.h"
#include "engine_fixture.h"

namespace pw::test {
namespace {

// Runs a bookmark's one-image script over one or two days against a local server and checks where
// the results end up. The fixture serves the picture and builds the request; a test makes it a
// trial by setting the flag and a folder of its own. Tests then either run it to its end or pump
// the main loop until the run is done. The picture's length is given explicitly because its bytes
// include nulls, at which a plain C string would stop.
const std::string kGif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);

class SingleScriptRunTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        server.Serve("/strip.gif", kGif, "image/gif");
    }

    SingleScriptRequest Request(const std::string& script, DayNumber first, DayNumber last) {
        SingleScriptRequest request;
        request.places = ScriptPlaces{home.Path(), "/opt/pagewren/pagewren"};
        request.info.Title = "Strip";
        request.info.Author = "Joe";
        request.info.FileType = kFileTypeDaily;
        request.info.FeaturesDays = kFeaturesAnyDay;
        request.info.Scripts = script;
        request.first = first;
        request.last = last;
        return request;
    }

    std::vector<std::string> runLines;
    // Gathers the lines the run passes to its callback in runLines. A recorded run that succeeds
    // leaves it empty; a trial whose download fails puts the error there.
    void RunToEnd(const SingleScriptRequest& request) {
        RunScriptToEnd(main, *dm, *errorLog, request,
                       [this](const LogLine& line) { runLines.push_back(line.message); });
    }
};

TEST_F(SingleScriptRunTest, APlainRunRecordsItsItemsInTheFeatureFolder) {
    RunToEnd(Request(BuildDownloadImageCall(Url("/strip.gif"), "", 0), kToday - 1, kToday));
    EXPECT_EQ(ReadFile(FeaturePath("Strip") + "Strip-120503.gif"), kGif);
    EXPECT_EQ(ReadFile(FeaturePath("Strip") + "Strip-120403.gif"), kGif);
    EXPECT_EQ(dm->RetrievedItems().Size(), 2u) << log.All();
    EXPECT_TRUE(runLines.empty());
}

TEST_F(SingleScriptRunTest, ATrialStoresNothingAndHandsItsItemsBack) {
    const std::string folder = home / "trial/";
    SingleScriptRequest request =
        Request(BuildDownloadImageCall(Url("/strip.gif"), "", 0), kToday - 1, kToday);
    request.trial = true;
    // The run replaces %TITLE% with the bookmark's title, so with the title Strip the picture for
    // kToday lands in trial/Strip/Strip-120503.gif.
    request.trialFolder = folder + "%TITLE%/";
    SingleScriptRun run(main, *dm, *errorLog);
    bool done = false;
    run.Start(request, nullptr, [&] { done = true; });
    ASSERT_TRUE(main.PumpUntil([&] { return done; }, std::chrono::minutes(2)));
    EXPECT_TRUE(run.Done());

    // A wrong count must stop the test here, because the checks below index both items.
    ASSERT_EQ(run.Items().size(), 2u) << log.All();
    EXPECT_EQ(run.Items()[0].day, kToday - 1);
    EXPECT_EQ(run.Items()[1].day, kToday);
    EXPECT_EQ(run.Items()[1].file, folder + "Strip/Strip-120503.gif");
    EXPECT_EQ(ReadFile(run.Items()[1].file), kGif);
    EXPECT_NE(run.Items()[1].output.find("<img src='" + run.Items()[1].file + "'>"),
              std::string::npos);
    EXPECT_EQ(dm->RetrievedItems().Size(), 0u);
    EXPECT_TRUE(dm->DateContent(kToday).empty());
    EXPECT_FALSE(std::filesystem::exists(FeaturePath("Strip")));
}

TEST_F(SingleScriptRunTest, ATrialHandsOverTheLinesItsRunLogged) {
    SingleScriptRequest request =
        Request(BuildDownloadImageCall(Url("/missing.gif"), "", 0), kToday, kToday);
    request.trial = true;
    request.trialFolder = home / "trial/%TITLE%/";
    RunToEnd(request);
    ASSERT_FALSE(runLines.empty());
    EXPECT_NE(runLines.back().find("Unable to Download Strip (12-05-03)"), std::string::npos)
        << log.All();
    EXPECT_EQ(dm->RetrievedItems().Size(), 0u);
}

TEST_F(SingleScriptRunTest, CancelEndsAStalledFetchAtOnce) {
    server.ServeStalled("/slow.gif", "GIF89a");
    SingleScriptRequest request =
        Request(BuildDownloadImageCall(Url("/slow.gif"), "", 0), kToday, kToday);
    request.trial = true;
    request.trialFolder = home / "trial/%TITLE%/";
    SingleScriptRun run(main, *dm, *errorLog);
    // Without callbacks the end of the run can be seen only by polling Done().
    run.Start(request, nullptr, nullptr);
    // Waits until the request has reached the server, so that the cancel meets a fetch under way
    // and not one still to begin.
    ASSERT_TRUE(main.PumpUntil([&] { return server.Hits("/slow.gif") > 0; }));
    run.Cancel();
    EXPECT_TRUE(main.PumpUntil([&] { return run.Done(); }, std::chrono::seconds(30)));
    // Comes after the wait for Done(), so that the server letting go cannot be what ended the run.
    server.Release();
}

}  // namespace
}  // namespace pw::test
