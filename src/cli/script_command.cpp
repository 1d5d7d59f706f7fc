// pagewren-cli script: one script run on a processor of its own, every
// error-log line echoed to stderr.
#include <cstdio>
#include <iostream>
#include <iterator>

#include "cli/commands.h"
#include "core/app/global_startup.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/engine/processor.h"

namespace pw::cli {

namespace {

// Prints every recorded log line as the log file holds it, without date and
// location.
class StderrEcho : public ErrorLogListener {
public:
    void OnLogLine(const LogLine& line) override {
        std::fprintf(stderr, "%s\n", line.fileText.c_str());
        std::fflush(stderr);
    }
};

int32_t IntOption(Args& args, const std::string& name, int32_t defaultValue) {
    std::string text;
    if (!args.Option(name, text)) return defaultValue;
    int32_t value = 0;
    if (!TryParseInt(text, value)) throw UsageError{name + " takes a whole number, not \"" + text + "\""};
    return value;
}

}  // namespace

int ScriptCommand(Context& context, Args& args) {
    Content_Info info;
    info.Title = "Script";
    info.FileType = IntOption(args, "--filetype", 1);
    info.FeaturesDays = 128;
    info.HandlingType = IntOption(args, "--handling", 0);
    info.OffsetDays = IntOption(args, "--offset", 0);
    info.LastCounter = IntOption(args, "--counter", 0);
    info.id = IntOption(args, "--id", 0);
    std::string text;
    if (args.Option("--title", text)) info.Title = text;
    if (args.Option("--author", text)) info.Author = text;
    if (args.Option("--variables", text)) ParseVariables(text, info.Variables);
    std::string from, to;
    const DayNumber first = args.Option("--date", from) ? ParseDayArg(from) : TheClock().Today();
    const DayNumber last = args.Option("--to", to) ? ParseDayArg(to) : first;
    if (last < first) throw UsageError{"--to must not be before --date"};
    std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1) throw UsageError{"script takes one script file, or - for standard input"};
    if (rest[0] == "-") {
        info.Scripts.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (!ReadWholeFile(rest[0], info.Scripts)) {
        throw CommandError{"cannot read " + rest[0]};
    }
    info.TTL = context.Settings().RSS_TTL;

    StderrEcho echo;
    context.Log().AddListener(&echo);
    const int errorsBefore = context.Log().ErrorCount();
    bool completed = false;
    {
        TProcessor processor(context.Main(), context.Dm(),
                             ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath});
        context.Main().PumpUntil([&] { return processor.Status() == ProcessStatusList::Done; });
        processor.Tag = 0;
        processor.TypeOfProcessing = TypeOfDownload::PROCESS_SCRIPT;
        processor.TypeRangeStart = first;
        processor.TypeRangeEnd = last;
        processor.SetScriptContent(info);
        processor.OnCompleted = [&](TProcessor&) { completed = true; };
        processor.Activate();
        context.Main().PumpUntil([&] { return completed; }, std::chrono::hours(24));
        processor.Terminate();
        context.Main().PumpUntil([&] { return processor.Finished(); });
    }
    context.Log().RemoveListener(&echo);
    // A run that logged errors did not do what it was asked to.
    return context.Log().ErrorCount() > errorsBefore ? 1 : 0;
}

}  // namespace pw::cli
