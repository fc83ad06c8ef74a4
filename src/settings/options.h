// The command line: options beginning with "/" (or "-" or "--" in its place),
// recognised by a fixed prefix of each in a fixed order of tests, applied over
// CaptureSettings for this run.
#pragma once
#include <cstdio>

// Applies argv[1] .. argv[argc - 1] in order; a later option overrides an
// earlier one. "-" and "--" lead an option as "/" does ("--path=DIR", "-nomouse").
// Arguments that match no option, or are not options, are ignored, each named
// once on warnings. Option names and choice words compare without regard to
// case; directories, names and commands keep the case they were typed in.
void ParseOptions(int argc, char** argv, std::FILE* warnings = stderr);

// "--help" (usage) or "--version" among the arguments: writes the answer to out
// and returns true; the program then ends with status 0 without starting. The
// first of the two that appears is answered.
bool AnswerInfoOption(int argc, char** argv, std::FILE* out = stdout);
