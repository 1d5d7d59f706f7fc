// SPDX-License-Identifier: GPL-3.0-or-later
// pagewren-cli: the program's core without a window, for scripts, cron,
// servers and tests.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/base/clock.h"
#include "core/base/date_format.h"
#include "core/storage/storage_error.h"

namespace {

// Reads the program's own options, picks a command by name and runs it in a Context built on the
// chosen home. Option reading stops at the first argument that does not start with "-"; what
// follows that name belongs to the command. A --today clock is installed while the options are
// read, so it is in place before the Context exists. Exceptions thrown on this path become one
// stderr message and an exit code: 2 for a wrong command line, 1 for other failures.
const char* const kUsage =
    "Usage: pagewren-cli [--home DIR] [--today YYYY-MM-DD[THH:MM:SS]] COMMAND [ARGS]\n"
    "\n"
    "  --home DIR     the program's home folder (default: $PAGEWREN_HOME, else\n"
    "                 $XDG_DATA_HOME/pagewren/, else ~/.local/share/pagewren/)\n"
    "  --today WHEN   the program's clock starts at this local date and time\n"
    "  --version      prints the program's version (as the version command)\n"
    "\n"
    "Commands:\n";

void PrintUsage(std::FILE* out) {
    std::fputs(kUsage, out);
    for (const auto& c : pw::cli::Commands()) std::fprintf(out, "  %s\n", c.synopsis);
    std::fputs("\n'pagewren-cli COMMAND --help' tells more of one command.\n", out);
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "pagewren-cli: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pw::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string home;
    size_t i = 0;
    try {
        for (; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Takes both spellings: "--home=/x" gives what follows the "=" at index 6, while
            // "--home /x" advances i, so the loop does not read "/x" as the next option. "--home="
            // gives an empty value and no error.
            auto value = [&](const std::string& name) {
                if (a.size() > name.size() && a[name.size()] == '=')
                    return a.substr(name.size() + 1);
                if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
                return args[++i];
            };
            if (a == "--help" || a == "-h") {
                PrintUsage(stdout);
                return 0;
            } else if (a == "--version") {
                std::fputs(VersionText().c_str(), stdout);
                return 0;
            } else if (a == "--home" || a.rfind("--home=", 0) == 0) {
                home = value("--home");
            } else if (a == "--today" || a.rfind("--today=", 0) == 0) {
                const std::string when = value("--today");
                pw::DateTime start;
                if (!pw::ParseIsoDateTime(when, start))
                    throw UsageError{"--today takes YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, not \"" +
                                     when + "\""};
                pw::SetClock(std::make_shared<pw::ShiftedClock>(start));
            } else if (a.rfind('-', 0) == 0) {
                throw UsageError{"unknown option " + a};
            } else {
                break;
            }
        }
        if (i >= args.size()) {
            PrintUsage(stderr);
            return 2;
        }
        const std::string name = args[i];
        const Command* command = nullptr;
        for (const auto& c : Commands())
            if (name == c.name) command = &c;
        if (!command)
            throw UsageError{"unknown command \"" + name + "\" (see pagewren-cli --help)"};
        // With the arguments "--home d run --threads 2", i is 2 here and the command gets
        // "--threads 2".
        Args commandArgs(
            std::vector<std::string>(args.begin() + static_cast<long>(i) + 1, args.end()));
        // Answered before the Context is built, so asking for help does not touch a home folder.
        if (commandArgs.Flag("--help") || commandArgs.Flag("-h")) {
            std::printf("Usage: pagewren-cli [--home DIR] [--today WHEN] %s\n\n%s",
                        command->synopsis, command->help);
            return 0;
        }
        Context context(home);
        int code = 0;
        try {
            code = command->run(context, commandArgs);
        } catch (const CommandError&) {
            // What the command changed before it failed is kept.
            context.Finish();
            // Rethrown for the outer handler, which prints it and returns 1. If Finish throws, its
            // exception takes the place of this one.
            throw;
        }
        // Inside the outer try, so a failure while finishing is reported and replaces the
        // command's own code.
        context.Finish();
        return code;
    } catch (const UsageError& e) {
        return Fail(2, e.what());
    } catch (const CommandError& e) {
        return Fail(1, e.what());
    } catch (const pw::StorageError& e) {
        return Fail(1, e.what());
    } catch (const std::exception& e) {
        return Fail(1, e.what());
    }
}
