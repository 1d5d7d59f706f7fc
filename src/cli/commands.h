// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace pw::cli {

struct Command {
    const char* name;
    const char* synopsis;  // "list bookmarks|groups|items [...]"
    const char* help;      // what it does, its options
    bool needsHome;
    int (*run)(Context& context, Args& args);
};

const std::vector<Command>& Commands();
// "Pagewren 2.0.0.6\n", from the program's version block.
std::string VersionText();

// Commands of their own files.
int RunCommand(Context& context, Args& args);
int ScriptCommand(Context& context, Args& args);
int ImportCommand(Context& context, Args& args);
int ExportCommand(Context& context, Args& args);
int ShowCommand(Context& context, Args& args);
int CheckUpdatesCommand(Context& context, Args& args);
int ReadCommand(Context& context, Args& args);
int SearchCommand(Context& context, Args& args);
// list articles: after the options List took.
int ListArticles(Context& context, const std::vector<std::string>& idTexts, bool unread,
                 bool hasSearch, const std::string& search);
// The daily update check with the questions answered by their defaults.
void RunUpdateCheck(Context& context);

}  // namespace pw::cli
