// What every fuzz target needs: a check that ends the run with the input kept
// as a crash, and a private directory for the files a target writes.
#pragma once
#include <string>

// Ends the process with the reason when ok is false, so that the fuzzer keeps
// the input that did it.
void Check(bool ok, const char* what);

// A fresh directory of this process, removed at exit; name inside it.
std::string ScratchFile(const char* name);
