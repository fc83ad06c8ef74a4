// Loading a library by module name and binding its entry points by name.
// A module name has no directory and no extension: "GLIMSNAP" is looked up as
// GLIMSNAP.so in the program's own directories (ProgramFileDirectories) first,
// then through the dynamic loader's own search (LD_LIBRARY_PATH, the system
// directories).
#pragma once
#include "host/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

using Hmodule = Handle<struct ModuleTag>;
inline constexpr Hmodule kNoModule{};

// Error codes of LoadModule.
inline constexpr std::uint32_t kErrorNone = 0;
inline constexpr std::uint32_t kErrorFileNotFound = 2; // no such module anywhere
inline constexpr std::uint32_t kErrorBadFormat = 11;   // found, but it does not load

// Loads the module; none at all when the program's own directory is not
// known (ExecutableDirectory). On success *module holds it and the result is 0, otherwise
// *module is kNoModule and the result is one of the error codes above.
std::uint32_t LoadModule(const char* name, Hmodule* module);

// Why the last LoadModule of this thread failed, in words for the user (the
// loader's own where it gave some); empty after a load that worked.
std::string LastModuleProblem();

// The address of an entry point exported by name, or nullptr.
void* QueryProcAddress(Hmodule module, const char* name);

void FreeModule(Hmodule module);

// The directory that holds the running executable, without a trailing "/",
// from /proc/self/exe or else from the name the kernel ran (AT_EXECFN), made
// whole. Empty when neither tells (never "." or another guess), and then
// *why, when given, says why.
std::string ExecutableDirectory(std::string* why = nullptr);

// The running executable itself, found the same way; empty when not known.
std::string ExecutableFile();

// ExecutableDirectory's finding from the link selfLink names and the name the
// kernel ran (ranAs, which may be null); apart for tests.
std::string ExecutableDirectoryFrom(const char* selfLink, const char* ranAs, std::string* why);
std::string ExecutableFileFrom(const char* selfLink, const char* ranAs, std::string* why);

// Where the program's own files (hook libraries, help files) are looked for, in
// this order: beside the executable, as in a build tree, then the installed
// tree's library directory, found from the executable's place so that a
// relocated installation works. None when that place is not known.
std::vector<std::string> ProgramFileDirectories();

// The file a module name is looked for as: "GLIMSNAP" gives "GLIMSNAP.so".
std::string ModuleFileName(const char* name);

// The file a loaded module was loaded from, as the loader opened it; empty
// for kNoModule.
std::string ModulePath(Hmodule module);

} // namespace host
