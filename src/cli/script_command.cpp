// SPDX-License-Identifier: GPL-3.0-or-later
// pagewren-cli script: one script run on a processor of its own, every
// error-log line echoed to stderr.
#include <cstdio>
#include <iostream>
#include <iterator>

#include "cli/commands.h"
#include "core/app/global_startup.h"
#include "core/authoring/wizard_script.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/run/single_script_run.h"

namespace pw::cli {

namespace {

int32_t IntOption(Args& args, const std::string& name, int32_t defaultValue) {
    std::string text;
    if (!args.Option(name, text)) return defaultValue;
    int32_t value = 0;
    if (!TryParseInt(text, value))
        throw UsageError{name + " takes a whole number, not \"" + text + "\""};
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
        info.Scripts.assign(std::istreambuf_iterator<char>(std::cin),
                            std::istreambuf_iterator<char>());
    } else if (!ReadWholeFile(context.UserPath(rest[0]), info.Scripts)) {
        throw CommandError{"cannot read " + rest[0]};
    }
    // Scripts end their lines with CR LF; a file written with a Linux editor
    // ends them with LF alone, which the scanner reads as stray bytes. Such a
    // file is read as the edit box's text is (literals keep their bytes).
    if (info.Scripts.find('\n') != std::string::npos &&
        info.Scripts.find("\r\n") == std::string::npos) {
        info.Scripts = ScriptFromEditor(info.Scripts);
    }
    info.TTL = context.Settings().RSS_TTL;

    const int errorsBefore = context.Log().ErrorCount();
    SingleScriptRequest request;
    request.places = ScriptPlaces{TheStartup().AppFolder, TheStartup().ExePath};
    request.info = info;
    request.first = first;
    request.last = last;
    RunScriptToEnd(context.Main(), context.Dm(), context.Log(), request, [](const LogLine& line) {
        // As the log file holds it, without date and location.
        std::fprintf(stderr, "%s\n", line.fileText.c_str());
        std::fflush(stderr);
    });
    // A run that logged errors did not do what it was asked to.
    return context.Log().ErrorCount() > errorsBefore ? 1 : 0;
}

}  // namespace pw::cli
