// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/update_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/day.h"
#include "core/update/machine_record.h"
#include "update_check_fixture.h"

namespace pw {
namespace {

using test::UpdateCheckTest;
using Calls = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;

// Runs one complete check per server answer and compares the questions asked, the downloads
// started and the settings written. An offer needs a version above the running 2.0.0.6. The lock
// needs that too, plus a lock-down version above the running one, and it is set whether the offer
// is accepted or declined.
TEST_F(UpdateCheckTest, ActsOnTheAnswerInItsOrder) {
    struct Case {
        std::string name;
        std::string answer;
        // The scripted answer matters only in cases that bring up the offer. Yes in a case without
        // an offer makes an unwanted offer visible as a download as well as a caption.
        Answer offerAnswer;  // to "New Version"
        Texts captions;
        Calls downloads;
        bool lockedDown;
        std::string featureServer;  // empty: unchanged
        int32_t lastSystemMessage;
    };
    const std::string location = "<VERSIONLOCATION>http://h/PWU.run</VERSIONLOCATION>";
    const std::vector<Case> cases = {
        {"same version, higher lock-down: no offer, no lock",
         "<VERSION>2.0.0.6</VERSION><LOCKDOWN>2.0.0.9</LOCKDOWN>",
         Answer::Yes,
         {},
         {},
         false,
         "",
         3},
        {"newer version and lock-down, declined",
         "<VERSION>2.0.0.7</VERSION><LOCKDOWN>2.0.0.7</LOCKDOWN>" + location,
         Answer::No,
         {"New Version"},
         {},
         true,
         "",
         3},
        {"newer version and lock-down, accepted",
         "<VERSION>2.0.0.7</VERSION><LOCKDOWN>2.0.0.7</LOCKDOWN>" + location,
         Answer::Yes,
         {"New Version"},
         {{"http://h/PWU.run", "2.0.0.7"}},
         true,
         "",
         3},
        {"newer version, older lock-down",
         "<VERSION>2.0.0.7</VERSION><LOCKDOWN>2.0.0.5</LOCKDOWN>",
         Answer::No,
         {"New Version"},
         {},
         false,
         "",
         3},
        {"versions compare as text: 2.0.0.10 is older",
         "<VERSION>2.0.0.10</VERSION><LOCKDOWN>2.0.0.10</LOCKDOWN>",
         Answer::Yes,
         {},
         {},
         false,
         "",
         3},
        {"no version: no offer, whatever the lock-down",
         "<LOCKDOWN>2.0.0.9</LOCKDOWN>",
         Answer::Yes,
         {},
         {},
         false,
         "",
         3},
        {"offer, notice, then the system messages",
         "<VERSION>2.0.0.7</VERSION><MESSAGE>Maintenance</MESSAGE>"
         "<SYS_MESSAGES>2</SYS_MESSAGES><M>15,First</M><M>16,Second</M>",
         Answer::No,
         {"New Version", "Notice", "System Message"},
         {},
         false,
         "",
         5},
        {"a new server address",
         "<SERVER>http://127.0.0.1:1</SERVER>",
         Answer::Yes,
         {},
         {},
         false,
         "http://127.0.0.1:1",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A check writes to these settings, so they are put back for each case. Without a
        // LastUpdate before today, the second case would meet the question about updating twice in
        // a day, and its unattended answer would end the check.
        settings.FeatureServer = server.Base();
        settings.LastUpdate = kToday - 1;
        settings.LastSystemMessage = 3;
        settings.LockedDown = false;
        // Clears both the scripted answers and the recorded questions, so the offer's answer has
        // to be set after this line.
        answers = {};
        answers.byCaption["New Version"] = c.offerAnswer;
        starter.calls.clear();
        server.Answer(c.answer);

        EXPECT_EQ(NewCheck()->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
        EXPECT_EQ(answers.Captions(), c.captions);
        EXPECT_EQ(starter.calls, c.downloads);
        EXPECT_EQ(settings.LockedDown, c.lockedDown);
        EXPECT_EQ(settings.FeatureServer,
                  c.featureServer.empty() ? server.Base() : c.featureServer);
        EXPECT_EQ(settings.LastSystemMessage, c.lastSystemMessage);
        // The date moves to today after any completed check, including those that offered nothing.
        EXPECT_EQ(settings.LastUpdate, kToday);
    }
}

// Follows the texts of one answer to the boxes, the status window and the log. Entities are
// decoded, so &lt;Sunday&gt; is shown as <Sunday>. The number before a system message ends at the
// first comma, which keeps the comma in "Hello, world".
TEST_F(UpdateCheckTest, ShowsTheServerTextsAsTheyCame) {
    server.Answer(
        "<VERSION>2.0.0.7</VERSION><MESSAGE>Maintenance &lt;Sunday&gt;</MESSAGE>"
        "<SYS_MESSAGES>2</SYS_MESSAGES><M>15,First</M><M>16,Hello, world</M>");
    ASSERT_EQ(NewCheck()->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
    // The lines below index asked up to 2, so a wrong count has to stop the test here.
    ASSERT_EQ(answers.asked.size(), 3u);
    EXPECT_EQ(answers.asked[0].text,
              "There is a new version of Pagewren, would you like to download it?");
    EXPECT_EQ(answers.asked[0].style,
              (BoxStyle{Buttons::YesNo, BoxIcon::Question, DefaultButton::Second}));
    EXPECT_EQ(answers.asked[1].text, "Maintenance <Sunday>");
    EXPECT_EQ(answers.asked[1].style, BoxStyle{Buttons::Ok});
    // Both system messages share one box, with an empty line between them.
    EXPECT_EQ(answers.asked[2].text, "First\n\nHello, world");
    EXPECT_EQ(answers.asked[2].style, BoxStyle{Buttons::Ok});
    // The whole sequence is compared, so an added, missing or reordered step fails. The texts must
    // match character for character, and the window closes after the last message has been
    // counted.
    EXPECT_EQ(view.events,
              (Texts{"open", "Connecting...", "Logging In...", "Verifing Log In...",
                     "Downloading Updates...", "Processing...", "System Messages (1 of 2)",
                     "System Messages (2 of 2)", "close"}));
    // The notices may close by themselves; the log keeps what they said.
    Texts logged;
    // Lines of other levels are left out, which keeps the comparison to the two texts logged at
    // debug level.
    for (const test::LoggedLine& l : log.Lines())
        if (l.level == kLogDebug) logged.push_back(l.message);
    EXPECT_EQ(logged,
              (Texts{"Notice: Maintenance <Sunday>", "System Message: First\n\nHello, world"}));
    EXPECT_TRUE(log.Errors().empty());
}

// No answer is scripted here, so ScriptedAnswers falls back to UnattendedAnswer. The offer is a
// Yes/No box whose second button is the default, which gives No, and no download starts although
// the answer names a location.
TEST_F(UpdateCheckTest, TheNewVersionOfferLeftAloneIsDeclined) {
    // Nobody answers: every question takes the answer its box gives alone.
    server.Answer("<VERSION>2.0.0.7</VERSION><VERSIONLOCATION>http://h/PWU.run</VERSIONLOCATION>");
    ASSERT_EQ(NewCheck()->CheckforUpdatesClick(UpdateCheckStart::Automatic),
              UpdateCheckOutcome::Checked);
    EXPECT_EQ(answers.Captions(), Texts{"New Version"});
    EXPECT_EQ(DefaultAnswer(answers.asked[0].style), Answer::No);
    EXPECT_TRUE(starter.calls.empty());
}

// An empty FeatureServer ends both kinds of start with NoServer. They differ in what they tell:
// the automatic start adds one debug line and asks nothing, while the menu start opens a box that
// says how to set an address.
TEST_F(UpdateCheckTest, WithoutAServerNothingIsSentAndOnlyTheMenuSaysSo) {
    settings.FeatureServer.clear();
    auto check = NewCheck();
    int probes = 0;
    // Replaces the fixture's probe with one that counts its calls, to show that the missing server
    // is noticed before the online test.
    check->OnlineProbe = [&] {
        ++probes;
        return true;
    };

    // Counted after the check is built, so that lines logged earlier do not enter the comparison.
    const size_t linesBefore = log.Lines().size();
    EXPECT_EQ(check->CheckforUpdatesClick(UpdateCheckStart::Automatic),
              UpdateCheckOutcome::NoServer);
    EXPECT_TRUE(answers.asked.empty());
    const std::vector<test::LoggedLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), linesBefore + 1);
    EXPECT_EQ(lines.back().level, kLogDebug);
    EXPECT_EQ(lines.back().message, "Update check skipped: no update server is configured");

    // The automatic start left asked empty, so the single caption expected here belongs to the
    // menu start.
    EXPECT_EQ(check->CheckforUpdatesClick(UpdateCheckStart::Menu), UpdateCheckOutcome::NoServer);
    ASSERT_EQ(answers.Captions(), Texts{"Check for Updates"});
    EXPECT_NE(answers.asked[0].text.find("No update server is configured"), std::string::npos);
    EXPECT_NE(answers.asked[0].text.find("pagewren-cli settings FeatureServer ADDRESS"),
              std::string::npos);
    EXPECT_EQ(answers.asked[0].style, (BoxStyle{Buttons::Ok, BoxIcon::Information}));

    // These hold for both starts together: no request, no status window and no probe. LastUpdate
    // also stays at yesterday, so a check later the same day does not count as a repeat.
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(view.events.empty());
    EXPECT_EQ(probes, 0);
    EXPECT_EQ(settings.LastUpdate, kToday - 1);
}

// The same server failure is reported in two ways. A menu start gets a question box after the
// status window closes; an automatic start gets the view's failure text and an error line in the
// log instead.
TEST_F(UpdateCheckTest, AFailedCheckAsksOnlyWhenTheUserStartedIt) {
    struct Case {
        UpdateCheckStart start;
        Texts captions;
        std::string lastEvent;
        size_t errorsLogged;  // besides the exchange's own lines
    };
    const std::vector<Case> cases = {
        {UpdateCheckStart::Menu, {"Communication Error"}, "close", 0},
        {UpdateCheckStart::Automatic, {}, "failed: Unable to Communicate with Server.", 1},
    };
    // The body is a well-formed answer with a newer version, so the status 500 alone makes the
    // check fail. It stays in force for both cases.
    server.Answer("<VERSION>2.0.0.9</VERSION>", 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.empty() ? "automatic" : "menu");
        answers = {};
        view.events.clear();
        const size_t errorsBefore = log.Errors().size();

        EXPECT_EQ(NewCheck()->CheckforUpdatesClick(c.start), UpdateCheckOutcome::Failed);
        EXPECT_EQ(answers.Captions(), c.captions);
        ASSERT_FALSE(view.events.empty());
        EXPECT_EQ(view.events.back(), c.lastEvent);
        const std::vector<test::LoggedLine> errors = log.Errors();
        size_t own = 0;
        // Looks only at errors added by this case and counts those with the automatic check's
        // exact text, since the exchange may log errors of its own.
        for (size_t i = errorsBefore; i < errors.size(); ++i)
            if (errors[i].message == "Automatic update check: Unable to Communicate with Server.")
                ++own;
        EXPECT_EQ(own, c.errorsLogged);
        // A failed check leaves the date alone. The second case relies on this: with today's date
        // it would be asked about a repeat before it reached the server.
        EXPECT_EQ(settings.LastUpdate, kToday - 1);
    }
}

// Fails the exchange at three points: reading the answer, the login and the post. The first answer
// carries a server address, a lock-down and a message, so applying even part of it would show in
// the settings or the questions.
TEST_F(UpdateCheckTest, AFailedExchangeChangesNothing) {
    struct Case {
        std::string name;
        std::vector<test::Reply> step1;
        std::string answer;
        int postStatus;
    };
    // The refusal is in the reply's text; its HTTP status is still 200.
    const test::Reply refused{200, "ERROR"};
    const std::vector<Case> cases = {
        {"an answer with a parse error",
         {},
         "<ANSWER><SERVER>http://other</SERVER><VERSION>2.0.0.9</VERSION>"
         "<LOCKDOWN>2.0.0.9</LOCKDOWN><MESSAGE>m</MESSAGE></ANSWER>",
         200},
        {"a refused login", {refused, refused, refused}, "<VERSION>2.0.0.9</VERSION>", 200},
        {"the post answers 500", {}, "<VERSION>2.0.0.9</VERSION>", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers = {};
        view.events.clear();
        server.Step1(c.step1);
        server.Answer(c.answer, c.postStatus);

        EXPECT_EQ(NewCheck()->CheckforUpdatesClick(), UpdateCheckOutcome::Failed);
        // Exactly one question means that neither an offer nor a notice from the answer was shown
        // beside the error.
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].text, "Unable to Communicate with Server.");
        EXPECT_EQ(answers.asked[0].caption, "Communication Error");
        EXPECT_EQ(answers.asked[0].style, BoxStyle{Buttons::Ok});
        EXPECT_EQ(settings.LastUpdate, kToday - 1);
        EXPECT_EQ(settings.FeatureServer, server.Base());
        EXPECT_FALSE(settings.LockedDown);
        EXPECT_TRUE(starter.calls.empty());
        ASSERT_FALSE(view.events.empty());
        // The status window had already opened when the exchange failed, so it has to be closed on
        // this path too.
        EXPECT_EQ(view.events.front(), "open");
        EXPECT_EQ(view.events.back(), "close");
    }
}

// When LastUpdate is today, the user is asked before anything is sent. Unanswered, the box gives
// No and the check ends with NotAgain; after a scripted Yes it runs to the end.
TEST_F(UpdateCheckTest, ASecondCheckTheSameDayAsksFirstAndDefaultsToNo) {
    settings.LastUpdate = kToday;
    EXPECT_EQ(NewCheck()->CheckforUpdatesClick(), UpdateCheckOutcome::NotAgain);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text, "Are you sure you wish to run update again?");
    EXPECT_EQ(answers.asked[0].caption, "You have already updated your data today!");
    EXPECT_EQ(answers.asked[0].style,
              (BoxStyle{Buttons::YesNo, BoxIcon::Exclamation, DefaultButton::Second}));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(view.events.empty());

    // Answers are looked up by caption, so this key must equal the caption expected above.
    answers.byCaption["You have already updated your data today!"] = Answer::Yes;
    EXPECT_EQ(NewCheck()->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
    // The one post comes from the accepted attempt, as the declined one sent nothing.
    EXPECT_EQ(server.Posts().size(), 1u);
}

// Uses one check object for three runs, changing a single condition before each. The view and the
// settings are read anew per run, so changes made after NewCheck take effect.
TEST_F(UpdateCheckTest, SendsNothingOfflineOrDuringTheTutorial) {
    int probes = 0;
    auto check = NewCheck();
    check->OnlineProbe = [&] {
        ++probes;
        return false;
    };
    EXPECT_EQ(check->CheckforUpdatesClick(), UpdateCheckOutcome::Offline);
    EXPECT_EQ(answers.Captions(), Texts{"Please Connect to the Internet"});
    EXPECT_EQ(answers.asked[0].text,
              "You appear to be not connected to the internet.\nDisable the Online Test if you are "
              "actually online.");
    EXPECT_EQ(server.RequestCount(), 0u);

    view.tutorial = true;
    EXPECT_EQ(check->CheckforUpdatesClick(), UpdateCheckOutcome::Skipped);
    // The count is still 1 from the offline run: the tutorial is tested before the probe is asked.
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(server.RequestCount(), 0u);

    // With the online test switched off the probe is not asked.
    view.tutorial = false;
    settings.IgnoreOnlineTest = true;
    // The probe would still answer false. Reaching Checked also shows that the offline and skipped
    // runs left LastUpdate alone, because today's date would have raised the repeat question,
    // whose default is No.
    EXPECT_EQ(check->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(server.Posts().size(), 1u);
}

// Compares the request and the machine record with their exact text. The request joins with bars
// the last update's date, a 0, the last system message, the volume serial, a bookmark id and the
// number of bookmarks.
TEST_F(UpdateCheckTest, ReportsThisInstallationInTheRecords) {
    const std::string serial = VolumeSerial(home.Path());
    struct Case {
        std::string name;
        DayNumber lastUpdate;
        int32_t lastSystemMessage;
        std::vector<int32_t> bookmarkIds;  // 0: a new local id
        std::string request;
    };
    // The bookmarks stay in the shared data module from case to case, so the case without
    // bookmarks has to come first. Day number 0 is written as 1899-12-30, and three bookmarks end
    // the second request with 100000005|3.
    const std::vector<Case> cases = {
        {"never checked, no bookmarks", 0, 0, {}, "1899-12-30|0|0|" + serial + "|0|0"},
        {"checked before, three bookmarks",
         DayFromYmd(2003, 6, 15),
         3,
         {0, 0, 100000005},
         "2003-06-15|0|3|" + serial + "|100000005|3"},
    };
    // Numbers the titles across the cases, so that no two bookmarks share one.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t id : c.bookmarkIds) {
            Content_Info info;
            info.id = id;
            info.Title = "Bookmark " + std::to_string(++made);
            info.Scripts = "download() { }";
            dm->SaveContent(info);
        }
        settings.LastUpdate = c.lastUpdate;
        settings.LastSystemMessage = c.lastSystemMessage;
        // A server of its own per case lets the counts below expect exactly one post and one first
        // step.
        test::UpdateServer caseServer;
        settings.FeatureServer = caseServer.Base();
        ASSERT_EQ(NewCheck()->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
        const auto posts = caseServer.Posts();
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].body,
                  "Login_Id=4711&Version=2.0.0.6&Request=" + c.request + "&Subscription=");
        const auto step1 = caseServer.Step1Sent();
        ASSERT_EQ(step1.size(), 1u);
        EXPECT_EQ(step1[0].machine, EncipherMachineRecord("0|0||||" + serial + "|42|2.0.0.6"));
    }
}

// Pins the length of the enciphered record: 61 characters become 87, a leading '!' and 86 more.
TEST_F(UpdateCheckTest, AMachineRecordOf61CharactersTravelsAs86Characters) {
    const std::string serial = VolumeSerial(home.Path());
    auto check = NewCheck();
    // Descriptors, serial and random number take 11 + serial characters.
    check->ProgramVersion = "2.0.0." + std::string(61 - 11 - serial.size() - 6, '6');
    const std::string record = "0|0||||" + serial + "|42|" + check->ProgramVersion;
    ASSERT_EQ(record.size(), 61u);
    // The server names the same long version, which is not lower than itself, so no offer
    // interrupts the check.
    server.Answer("<VERSION>" + check->ProgramVersion + "</VERSION>");
    ASSERT_EQ(check->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
    const auto step1 = server.Step1Sent();
    ASSERT_EQ(step1.size(), 1u);
    EXPECT_EQ(step1[0].machine.size(), 87u);
    EXPECT_EQ(step1[0].machine[0], '!');
    EXPECT_EQ(step1[0].machine, EncipherMachineRecord(record));
}

// The first check talks to the old server and stores the new address; the second builds a new
// check and must reach the new one. One post at each server proves the switch.
TEST_F(UpdateCheckTest, ANewServerAddressIsUsedByTheNextCheck) {
    test::UpdateServer next;
    server.Answer("<SERVER>" + next.Base() + "</SERVER>");
    ASSERT_EQ(NewCheck()->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
    EXPECT_EQ(settings.FeatureServer, next.Base());

    // The first check has set LastUpdate to today, so the second needs this Yes to go on.
    answers.byCaption["You have already updated your data today!"] = Answer::Yes;
    ASSERT_EQ(NewCheck()->CheckforUpdatesClick(), UpdateCheckOutcome::Checked);
    EXPECT_EQ(server.Posts().size(), 1u);
    EXPECT_EQ(next.Posts().size(), 1u);
}

TEST(UpdateCheckParts, VersionsCompareAsText) {
    struct Case {
        std::string version, than;
        bool lower;
    };
    const std::vector<Case> cases = {
        {"2.0.0.6", "2.0.0.7", true}, {"2.0.0.10", "2.0.0.6", true}, {"2.0.0.6", "2.0.0.6", false},
        {"2.0.0.6", "", false},       {"2.0.0.6", "2.0.0.60", true}, {"2.0.0.7", "2.0.0.6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version + " < " + c.than);
        EXPECT_EQ(VersionLower(c.version, c.than), c.lower);
    }
}

// The serial depends on the machine that runs the test, so its form is checked and not its value:
// decimal digits, or NA where none can be had.
TEST(UpdateCheckParts, TheVolumeSerialIsTheFilesystemIdOrNA) {
    test::TempHome home;
    const std::string serial = VolumeSerial(home.Path());
    EXPECT_FALSE(serial.empty());
    if (serial != "NA") {
        EXPECT_EQ(serial.find_first_not_of("0123456789"), std::string::npos) << serial;
    }
    // Two folders of one filesystem share it.
    EXPECT_EQ(VolumeSerial(home.Path() + "."), serial);
    // A missing folder and an empty path give NA and not an empty text, so the serial's field in
    // the records stays filled.
    EXPECT_EQ(VolumeSerial(home.Path() + "no such folder"), "NA");
    EXPECT_EQ(VolumeSerial(""), "NA");
}

}  // namespace
}  // namespace pw
