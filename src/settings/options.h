// The command line: options beginning with "/" (or "-" or "--" in its place),
// recognised by a fixed prefix of each in a fixed order of tests, applied over
// CaptureSettings for this run.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct Settings;
struct OptionRow;

// Applies argv[1] .. argv[argc - 1] in order; a later option overrides an
// earlier one. "-" and "--" lead an option as "/" does ("--path=DIR", "-nomouse").
// Arguments that match no option, or are not options, are ignored, each named
// once on warnings. An option whose value is refused (a directory or command
// that does not fit, a name that is empty or holds "/", a number or word that
// names no choice, a missing value) leaves its field as it was and is named
// once on warnings with the reason; false then. Option names and choice words
// compare without regard to case; directories, names and commands keep the
// case they were typed in.
//
// With Unknown::Refused (a one-shot grab, run from scripts) an argument that
// matches no option is refused as a bad value is: named once, false.
enum class Unknown { Ignored, Refused };
bool ParseOptions(int argc, char** argv, std::FILE* warnings = stderr,
                  Unknown unknown = Unknown::Ignored);

// The options of one grab that another process hands the running program,
// applied over s (the program's own settings, copied) as ParseOptions applies
// them with Unknown::Refused; the reasons of the refusals go to *refused, one
// after another. The options that only a start of the program can take (/MIN,
// /LOGO, /NOLOGO, /24BIT) change nothing: they go to *startOnly as typed.
bool ParseGrabOptions(Settings& s, const std::vector<std::string>& words, std::string* refused,
                      std::vector<std::string>* startOnly);

// Whether `word` is the option whose row is `option` ("/CLIPBOARD" for
// "--clip"); and whether one of argv[1] .. argv[argc - 1] is.
bool IsOption(const std::string& word, const char* option);
bool NamesOption(int argc, char** argv, const char* option);

// Whether `word`, among a one-shot grab's words, is a file name rather than an
// option: a word with no lead, or one ending in an output's extension
// ("/dev/shm/x.png", "/ps/x.png") that is no option with its value
// ("/FILE=x.png"). The words that are an option's value ("-d 2") are not
// asked.
bool IsFileNameWord(const std::string& word);

// Every option row the running edition offers, the outputs' words among
// them, in the order of the usage text.
std::vector<const OptionRow*> OfferedOptions();

// A word as another process (whose current directory may be elsewhere) is to
// take it: a /PATH that is relative, or starts with "~", made whole from
// `directory` (this process's current directory) and the home directory.
std::string WordForAnotherProcess(const std::string& word, const std::string& directory);

// "--help" or "-h" (usage), "--version" or "-V" among the arguments: writes the answer to out
// and returns true; the program then ends with status 0 without starting. The
// first of the two that appears is answered.
bool AnswerInfoOption(int argc, char** argv, std::FILE* out = stdout);
