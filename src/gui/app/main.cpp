// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/startup.h"

// RunProgram's result becomes the exit code: 2 for bad options.
int main(int argc, char** argv) {
    return pw::RunProgram(argc, argv);
}
