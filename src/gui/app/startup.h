#pragma once

#include <string>
#include <vector>

namespace pw {

// Runs the program: global start-up, the main window and its message loop.
// Returns the process exit code: 0 after a normal end or a start handed to
// the running window, 1 when the start failed.
int RunProgram(int argc, char** argv);

// The arguments with every path after "/i" or "-i" made absolute against the
// current folder, which the start-up leaves for the home folder.
std::vector<std::string> WithAbsoluteImportPaths(std::vector<std::string> args);

}  // namespace pw
