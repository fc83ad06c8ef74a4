/*
 * Turns a text file into numbered help panels in one pass over its lines. FindHelpLibrary settles
 * which path to open and ReadHelpLibrary parses it; the help manager calls them in that order when
 * it creates an instance. The panels keep the order of the file.
 */
#include "host/qt/help_library.h"

#include "host/help.h"
#include "host/module.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace host::qt {

std::string FindHelpLibrary(const char* name) {
    std::string n = name ? name : "";
    if (n.empty() || n.find('/') != std::string::npos) return n;
    for (const std::string& dir : ProgramFileDirectories()) {
        const std::string own = dir + "/" + n;
        if (access(own.c_str(), R_OK) == 0) return own;
    }
    return n;
}

bool ReadHelpLibrary(const std::string& path, std::vector<HelpPanel>& panels,
                     std::uint32_t* error) {
    panels.clear();
    std::ifstream in(path);
    if (!in) {
        *error = kHelpErrorNoLibrary;
        return false;
    }
    std::string line;
    // Null while body lines are to be dropped: before the first panel and after a refused one.
    // Adding a panel can move the others in memory, so the pointer is taken anew after push_back.
    HelpPanel* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(":panel ", 0) == 0) {
            // For ":panel 12 Intro", p starts at "12 Intro", strtol gives 12 and the title becomes
            // "Intro".
            const char* p = line.c_str() + 7;
            char* end = nullptr;
            long number = std::strtol(p, &end, 10);
            current = nullptr;
            if (end == p || number < 1 || number > 65535) continue; // not a panel line: dropped
            while (*end == ' ')
                ++end;
            bool known = false;
            for (const HelpPanel& h : panels)
                known = known || h.number == number;
            if (known) continue; // the first panel of a number counts
            panels.push_back(HelpPanel{static_cast<std::uint16_t>(number), end, {}});
            current = &panels.back();
            continue;
        }
        if (current) current->lines.push_back(line);
    }
    if (panels.empty()) {
        *error = kHelpErrorBadLibrary;
        return false;
    }
    *error = kHelpErrorNone;
    return true;
}

} // namespace host::qt
