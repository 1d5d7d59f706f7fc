#pragma once

#include <QString>
#include <QStringList>

namespace pw {

// Runs the program: global start-up, the main window and its message loop.
// Returns the process exit code.
int RunProgram(int argc, char** argv);

// Hands the restore request and the import paths to the running instance on
// the per-user socket. Returns whether it answered.
bool ForwardToRunningInstance(const QString& socketName, const QStringList& importPaths);

}  // namespace pw
