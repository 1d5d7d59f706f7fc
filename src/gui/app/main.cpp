#include "gui/app/startup.h"

int main(int argc, char** argv) {
    return pw::RunProgram(argc, argv);
}
