// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/update_check.h"

#include <sys/statvfs.h>

#include <cstring>
#include <exception>
#include <random>

#include "core/app/error_log.h"
#include "core/app/questions.h"
#include "core/base/clock.h"
#include "core/base/date_format.h"
#include "core/base/text.h"
#include "core/storage/tdm.h"
#include "core/update/lwxml_update.h"
#include "core/update/machine_record.h"
#include "core/update/online_test.h"

namespace pw {

namespace {

constexpr const char* kAgainText = "Are you sure you wish to run update again?";
constexpr const char* kAgainCaption = "You have already updated your data today!";
constexpr const char* kFailedText = "Unable to Communicate with Server.";
constexpr const char* kFailedCaption = "Communication Error";
constexpr const char* kNewVersionText =
    "There is a new version of Pagewren, would you like to download it?";
constexpr const char* kNewVersionCaption = "New Version";
constexpr const char* kNoticeCaption = "Notice";
constexpr const char* kSystemMessageCaption = "System Message";
constexpr const char* kNoServerText =
    "No update server is configured, so Pagewren cannot check for updates.\n"
    "Set the server's address as the setting FeatureServer: in the preferences, with "
    "\"pagewren-cli settings FeatureServer ADDRESS\", or for every user as "
    "\"FeatureServer=ADDRESS\" in /etc/pagewren/defaults.conf.";
constexpr const char* kNoServerCaption = "Check for Updates";
constexpr const char* kNoServerSkipped = "Update check skipped: no update server is configured";

// The engine is seeded once per thread and then kept, so later calls continue one sequence. Both
// ends of the distribution are inclusive, which gives 100 possible values.
int RandomPercent() {
    static thread_local std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 99)(engine);
}

// Closes the status popup however the exchange ends.
class StatusShown {
  public:
    explicit StatusShown(UpdateCheckView& view) : view_(view) { view_.OpenStatus(); }
    ~StatusShown() { view_.CloseStatus(); }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;

  private:
    UpdateCheckView& view_;
};

}  // namespace

// An empty folder is answered before the system call, and a failing call gives the same "NA". The
// result is therefore digits or "NA" and cannot contain the "|" that separates the request's
// fields.
std::string VolumeSerial(const std::string& folder) {
    struct statvfs info {};
    if (folder.empty() || ::statvfs(folder.c_str(), &info) != 0) return "NA";
    // Zeroed first because f_fsid may be narrower than `id`, and the copy would then leave the
    // remaining bytes unset. The assertion stops the build if f_fsid is wider, where the copy
    // would write past `id`.
    unsigned long id = 0;
    static_assert(sizeof info.f_fsid <= sizeof id);
    std::memcpy(&id, &info.f_fsid, sizeof info.f_fsid);
    return id == 0 ? "NA" : std::to_string(id);
}

// Nothing is escaped, so `volumeSerial` must not contain "|". With a count of 12 messages, serial
// "NA", maxid 340 and countid 58, the day is followed by "|0|12|NA|340|58".
std::string FormatRequestRecord(DayNumber lastUpdate, int32_t lastSystemMessage,
                                const std::string& volumeSerial, const ContentCountResult& count) {
    return IsoDate(lastUpdate) + "|0|" + std::to_string(lastSystemMessage) + "|" + volumeSerial +
           "|" + std::to_string(count.maxid) + "|" + std::to_string(count.countid);
}

// A text that is only the beginning of the other is lower: "2.0" comes before "2.0.0". An empty
// `than` gives false for every version, so an answer that names no new version leads to no offer.
bool VersionLower(const std::string& version, const std::string& than) {
    return version.compare(than) < 0;
}

// The references and the `updater` pointer are kept, not owned, so their objects must outlive this
// one. The public members set here are read during a check and can be replaced before it.
UpdateCheck::UpdateCheck(TDM& dm, Questions& questions, UpdateCheckView& view,
                         ProgramUpdateStarter* updater, std::string programVersion,
                         std::string homeFolder)
    : OnlineProbe(HasLocalNetworkAddress),
      ProgramVersion(std::move(programVersion)),
      HomeFolder(std::move(homeFolder)),
      RandomNumber(RandomPercent),
      dm_(dm),
      questions_(questions),
      view_(view),
      updater_(updater) {}

// Works in three stages: conditions that end the check before anything is sent, the exchange, then
// acting on the answer. This function changes the settings only in the last stage, so its early
// returns leave them as they were.
UpdateCheckOutcome UpdateCheck::CheckforUpdatesClick(UpdateCheckStart start) {
    GlobalSettings& settings = dm_.Settings();
    const bool automatic = start == UpdateCheckStart::Automatic;
    if (view_.TutorialRunning()) return UpdateCheckOutcome::Skipped;
    // The address as the user typed it: blanks around it are no part of it.
    const std::string featureServer = Trim(settings.FeatureServer);
    if (featureServer.empty()) {
        if (automatic)
            LogLineTo(kNoServerSkipped, kLogDebug, PW_HERE);
        else
            questions_.Ask(kNoServerText, kNoServerCaption,
                           BoxStyle{Buttons::Ok, BoxIcon::Information});
        return UpdateCheckOutcome::NoServer;
    }
    if (!CheckOnline(settings.IgnoreOnlineTest, questions_, OnlineProbe)) {
        return UpdateCheckOutcome::Offline;
    }
    // The question comes up only when LastUpdate is today, and any answer but Yes ends the check.
    // A failed check does not set LastUpdate, so it can be repeated the same day without this
    // question.
    if (settings.LastUpdate == TheClock().Today() &&
        questions_.Ask(kAgainText, kAgainCaption,
                       BoxStyle{Buttons::YesNo, BoxIcon::Exclamation, DefaultButton::Second}) !=
            Answer::Yes) {
        return UpdateCheckOutcome::NotAgain;
    }

    // These live outside the try block because the update object ends with it, while the answer is
    // used further down.
    int result = LWXMLUpdate::kFailed;
    std::string server, newVersion, versionLocation, lockDown, message, systemMessages;
    int32_t systemMessageCount = 0;
    try {
        // Read once and put into both records, so the machine record and the request carry the
        // same serial.
        const std::string serial = VolumeSerial(HomeFolder);
        MachineRecord record;
        record.volumeSerial = serial;
        // Calling an empty std::function would throw and turn the check into a failure, so an
        // unset RandomNumber falls back to the default.
        record.randomNumber = RandomNumber ? RandomNumber() : RandomPercent();
        record.version = ProgramVersion;
        const std::string machine = EncipherMachineRecord(FormatMachineRecord(record));
        const std::string request = FormatRequestRecord(
            settings.LastUpdate, settings.LastSystemMessage, serial, dm_.ContentCount());

        // Made after the records, so a failure in building them opens no popup. It ends with the
        // try block, by exception or not, so the status is closed before any of the message boxes
        // below opens.
        StatusShown shown(view_);
        LWXMLUpdate update(featureServer, "", settings);
        update.SetTimeouts(Timeouts);
        update.Machine = machine;
        update.Version = ProgramVersion;
        update.Request = request;
        update.Subscription.clear();
        result = update.Update([this](const std::string& text) { view_.ShowStatus(text); });
        server = update.Server();
        newVersion = update.NewVersion;
        versionLocation = update.VersionLocation;
        lockDown = update.LockDownVersion();
        message = update.Message();
        systemMessages = update.System_Messages();
        systemMessageCount = update.System_Messages_Counter();
    } catch (const std::exception& e) {
        // The cipher or the database failed before anything was sent.
        LogLineTo(std::string("Update check: ") + e.what(), kLogError, PW_HERE);
        // Needed although `result` started as failed: an exception while the answer is being
        // copied comes after Update has set it, and a good code would then stand beside
        // half-filled texts.
        result = LWXMLUpdate::kFailed;
    }

    // Every code below kUpdated counts as a failure. Returning here keeps the stored address, the
    // message count and LastUpdate unchanged.
    if (result < LWXMLUpdate::kUpdated) {
        if (automatic) {
            // The exchange logged its details; nobody asked for this check.
            LogLineTo(std::string("Automatic update check: ") + kFailedText, kLogError, PW_HERE);
            view_.ShowAutomaticFailure(kFailedText);
        } else {
            questions_.Ask(kFailedText, kFailedCaption, BoxStyle{Buttons::Ok});
        }
        return UpdateCheckOutcome::Failed;
    }
    // An empty answer keeps the stored address. A new one takes effect with the next check, since
    // this exchange is already over.
    if (!server.empty()) settings.FeatureServer = server;
    if (VersionLower(ProgramVersion, newVersion)) {
        // Left alone (nobody at the screen, a headless run) the offer answers
        // No: an installer is started only when someone says so.
        if (questions_.Ask(kNewVersionText, kNewVersionCaption,
                           BoxStyle{Buttons::YesNo, BoxIcon::Question, DefaultButton::Second}) ==
                Answer::Yes &&
            updater_) {
            updater_->DownloadProgramUpdate(versionLocation, newVersion);
        }
        if (VersionLower(ProgramVersion, lockDown)) settings.LockedDown = true;
    }
    // The notices may close by themselves; the log keeps what the server said.
    if (!message.empty()) {
        LogLineTo(std::string(kNoticeCaption) + ": " + message, kLogDebug, PW_HERE);
        questions_.Ask(message, kNoticeCaption, BoxStyle{Buttons::Ok});
    }
    if (!systemMessages.empty()) {
        LogLineTo(std::string(kSystemMessageCaption) + ": " + systemMessages, kLogDebug, PW_HERE);
        questions_.Ask(systemMessages, kSystemMessageCaption, BoxStyle{Buttons::Ok});
        // Adds to the running count that the next request reports: 12 stored and 3 received make
        // 15. Without a text the counter is not added.
        settings.LastSystemMessage += systemMessageCount;
    }
    // Set last, so that only a completed check makes the next one on the same day ask first. The
    // clock is read again, so a check that runs past midnight counts for the day it ended.
    settings.LastUpdate = TheClock().Today();
    return UpdateCheckOutcome::Checked;
}

}  // namespace pw
