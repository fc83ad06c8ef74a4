// The program's start-up and shutdown sequences around its message loop.
#pragma once
#include <cstdint>
#include <string>

// Brings the program up: settings, hook library with its version and instance
// checks, help, main window, input hook. 0 when the message loop is to run;
// otherwise the process's exit status, everything taken down again after the
// failure's box.
int StartProgram(int argc, char** argv);

// Gets and dispatches the main thread's messages until the quit message.
void RunMessageLoop();

// Takes down what StartProgram brought up; returns the exit status, 0.
int ShutDown();

// The box text of a hook library that could not be loaded: the host's error
// code in the edition's form and the file looked for.
std::string HookLoadErrorText(std::uint32_t error);
