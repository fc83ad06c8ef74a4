#include "shell/login_option.h"

#include "host/login_start.h"
#include "resources/edition.h"

#include <string>
#include <strings.h>

namespace {

constexpr char kOption[] = "--autostart";

} // namespace

bool AnswerLoginOption(int argc, char** argv, int* status, std::FILE* out, std::FILE* err) {
    int at = 0;
    for (int i = 1; i < argc && at == 0; ++i)
        if (std::string(argv[i]).rfind(kOption, 0) == 0) at = i;
    if (at == 0) return false;
    const host::LoginEntry* entry = CurrentEdition().loginEntry;
    const std::string word = argv[at];
    // "--autostart on" and "--autostart=on" alike.
    std::string value;
    int words = 1;
    if (word.size() > sizeof kOption - 1 && word[sizeof kOption - 1] == '=')
        value = word.substr(sizeof kOption);
    else if (word.size() == sizeof kOption - 1 && at + 1 < argc) {
        value = argv[at + 1];
        words = 2;
    } else if (word.size() != sizeof kOption - 1)
        return false; // another option that begins alike
    const bool on = strcasecmp(value.c_str(), "on") == 0;
    if (!entry || (!on && strcasecmp(value.c_str(), "off") != 0) || argc - 1 != words) {
        std::fprintf(err, "glimsnap: %s takes on or off and no other words\n", kOption);
        *status = 2;
        return true;
    }
    std::string why;
    if (!host::SetStartAtLogin(*entry, on, &why)) {
        std::fprintf(err, "glimsnap: %s\n", why.c_str());
        *status = 1;
        return true;
    }
    const std::string path = host::LoginEntryPath(entry->id);
    if (on) std::fprintf(out, "%s\n", path.c_str());
    *status = 0;
    return true;
}
