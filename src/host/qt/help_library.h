// Reading a help library file (the format is described in host/help.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host::qt {

struct HelpPanel {
    std::uint16_t number = 0;
    std::string title;
    std::vector<std::string> lines; // the body as written
};

// False when the file cannot be read (*error = kHelpErrorNoLibrary) or holds no
// panel (*error = kHelpErrorBadLibrary).
bool ReadHelpLibrary(const std::string& path, std::vector<HelpPanel>& panels, std::uint32_t* error);
// Where a library name is looked up: as given when it has a "/", else in the
// program's own directories (host/module.h), then in the current directory.
std::string FindHelpLibrary(const char* name);

} // namespace host::qt
