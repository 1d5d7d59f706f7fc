#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/day.h"
#include "core/engine/http_client.h"
#include "core/engine/tag_list.h"
#include "core/storage/content_info.h"
#include "core/storage/global_settings.h"

namespace pw {

class PathConfinement;
class TCInterp;
class TDM;
struct SubstitutionValues;

// The places a processor's scripts work in, handed in by its owner.
struct ScriptPlaces {
    std::string homeFolder;  // the program folder, with its trailing "/"
    std::string exePath;     // the running program (%APPLICATION%)
};

// What the built-in routines of one processor work on: the processor's
// interpreter and HTTP client, the data module reached through the hand-over
// to the main thread, and the state of the bookmark and the script run in
// hand. The processor owns one and fills it before each bookmark and run;
// the routines (builtins.h) read and change it on the processor's thread.
class ScriptRun {
  public:
    // Runs a function on the main thread and waits for it.
    using SyncHook = std::function<void(const std::function<void()>&)>;
    // Reports a status text, content day and viewed state to the owner;
    // called on the main thread, inside a hand-over.
    using StatusHook = std::function<void(const std::string& text, DayNumber syncDate, int viewed)>;

    // The processor's control words the routines use.
    struct ControlWords {
        const std::atomic<bool>& terminated;
        std::atomic<bool>& downloading;
        std::atomic<int32_t>& scriptsReturn;
    };

    ScriptRun(TCInterp& interp, HttpClient& http, TDM& dm, ControlWords words, SyncHook sync,
              StatusHook status, ScriptPlaces places);
    ~ScriptRun();
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // Emptied before every run of a script.
    struct RunState {
        std::string OutputText;
        std::string RetrievedText;
        bool RetrievedTextLoaded = false;
        std::string DefaultFileName;
        std::string Extension;
        std::string ForcedExtension;
        std::string OutputFileName;
        std::string OutputPathName;
        std::string OutputFullName;
        std::string LoadedData;
        std::string Url;
        std::string Referer;
        int32_t TriedExtensions = 0;
        int32_t FeedViewed = 0;
        std::string StatusText;
    };

    TCInterp& interp;
    HttpClient& http;
    TDM& dm;
    ControlWords words;
    const ScriptPlaces places;

    std::string buffer;  // the retrieved data
    TagList tags;
    RunState state;

    // The bookmark in hand and the one supplied for a script run; the owner
    // reads the latter's Author after `get_pw_update`.
    Content_Info current;
    Content_Info scriptContent;
    // Kept across runs.
    std::string userAgentOverride;
    DayNumber processDate = 0;
    int32_t counter = 0;
    int32_t nowSeconds = 0;
    DayNumber today = 0;
    int logLevel = 0;  // the processor's Tag: the level of `log_error` lines
    // A trial (a bookmark tried before it is saved): when set, items go to
    // trialItem (on the main thread) instead of being recorded, and a
    // non-empty trialFeatureFolder stands in for the FeaturePathName setting.
    using TrialItemHook = std::function<void(DayNumber contentDay, const std::string& file,
                                             const std::string& output)>;
    TrialItemHook trialItem;
    std::string trialFeatureFolder;

    // What one run of a script came to, so that a run that got nothing
    // because something failed is not taken for a quiet day.
    struct Outcome {
        int items = 0;            // items written
        int errorLines = 0;       // error lines the run logged itself
        std::string lastFailure;  // the last failed request: reason and address
    };
    Outcome outcome;             // emptied before every run
    int requests = 0;            // requests of the bookmark in hand
    std::string storageFailure;  // set when the database failed under a routine

    // Logs a line of this run at the processor's level (counted as an error).
    void LogError(const std::string& message);
    // Counts routine work against the run's step budget and honours the
    // cancel flag; throws RunStopped when the run must end.
    void ChargeWork(uint64_t bytes);
    // Throws RunStopped when a text of `bytes` would pass the text limit.
    void CheckTextSize(size_t bytes) const;

    // Takes the settings and the processor's number at the start of a
    // bookmark (on the processor's thread; the settings through a hand-over).
    void BeginBookmark(int tag);
    const GlobalSettings& Settings() const { return settings_; }

    // Runs `fn` on the main thread and waits for it. A storage error there
    // ends the script run (RunStopped) and is kept in storageFailure, so the
    // processor ends the bookmark.
    void Sync(const std::function<void()>& fn);
    // Raises the owner's status event; main thread only (inside Sync).
    void RaiseStatus(const std::string& text, DayNumber syncDate, int viewed) const {
        status_(text, syncDate, viewed);
    }

    // The content day of the day in hand.
    DayNumber ContentDay() const;
    SubstitutionValues Values(DayNumber day, int32_t counterValue);
    // `text` with its substitution codes replaced for the day in hand.
    std::string Sub(std::string_view text);
    // The same for a file name: the title goes in as PathSafeTitle.
    std::string SubPath(std::string_view text);
    // The confined absolute path of a script's file name; throws
    // RoutineFailure when it leads outside the program's folders.
    std::string ConfinePath(std::string_view path) const;
    // Resolves without throwing; empty when the path is refused.
    std::optional<std::string> Resolve(std::string_view path) const;
    // Free-name search counts only past the folder the path was allowed by.
    size_t AllowedPrefixLength(const std::string& absolute) const;
    HttpResult Fetch(const std::string& url, const std::string& referer,
                     const std::string& extraHeader, const HttpClient::BodySink& sink);
    // Fetches into a new file, deleting it when the fetch fails.
    bool FetchToFile(const std::string& url, const std::string& path);
    // Records an item (and the bookmark's download state for the day) and
    // reports it to the owner.
    void WriteItem(const std::string& file, int32_t flags, int32_t viewed);

  private:
    void CheckSubstitutionSize(std::string_view text) const;

    SyncHook sync_;
    StatusHook status_;
    GlobalSettings settings_;
    std::unique_ptr<PathConfinement> confinement_;
};

}  // namespace pw
