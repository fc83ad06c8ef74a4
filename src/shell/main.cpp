// The program entry of glimsnap.
#include "settings/options.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    if (AnswerInfoOption(argc, argv)) return 0;
    if (const int status = StartProgram(argc, argv)) return status;
    RunMessageLoop();
    return ShutDown();
}
