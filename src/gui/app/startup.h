#pragma once

#include <functional>
#include <string>
#include <vector>

class QObject;

namespace pw {

// Runs the program: global start-up, the main window and its message loop.
// Returns the process exit code: 0 after a normal end or a start handed to
// the running window, 1 when the start failed.
int RunProgram(int argc, char** argv);

// From now on SIGTERM and SIGINT end every open dialog and every event
// loop, the nested ones included, and each loop started later returns at
// once; `onEnd` runs first. The signal handler itself only writes to a pipe
// that the event loop watches (a notifier owned by `owner`).
void EndOnSignals(QObject* owner, std::function<void()> onEnd);
// Whether such a signal came.
bool EndSignalled();

// The arguments with every path after "/i" or "-i" made absolute against the
// current folder, which the start-up leaves for the home folder. A feed:
// address, alone or after "/i", stays as it is; alone, it and a file that
// holds a feed get an "/i" before them (the window offers them to Add RSS
// Feed).
std::vector<std::string> WithAbsoluteImportPaths(std::vector<std::string> args);

}  // namespace pw
