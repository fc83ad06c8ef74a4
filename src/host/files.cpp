#include "host/files.h"

#include "host/file_calls.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

void CurrentDirectory(char* buffer, std::size_t size) {
    if (size == 0) return;
    // getcwd fails with ERANGE rather than cut the path; the kernel also marks a
    // removed directory "(unreachable)", which names no directory either.
    if (!getcwd(buffer, size) || buffer[0] != '/') buffer[0] = '\0';
}

std::string ParentDirectory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool NameTaken(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool MakeDirectories(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    const std::string parent = ParentDirectory(path);
    if (parent != path && !MakeDirectories(parent)) return false;
    for (;;) {
        if (Calls().mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
        if (errno != EINTR) return false;
    }
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

std::string XdgDirectory(const char* variable, const char* underHome) {
    const char* set = std::getenv(variable);
    if (set && set[0] == '/') return set;
    const std::string home = HomeDirectory();
    return home.empty() ? home : home + underHome;
}

std::string PicturesDirectory() {
    const std::string home = HomeDirectory();
    if (home.empty()) return {};
    const std::string dirs = XdgDirectory("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs";
    // Lines of the form XDG_PICTURES_DIR="$HOME/Pictures": a path relative to
    // the home, or an absolute one.
    std::ifstream in(dirs);
    std::string line;
    constexpr char kKey[] = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(kKey, 0) != 0 || line.size() < sizeof kKey || line.back() != '"') continue;
        std::string value = line.substr(sizeof kKey - 1, line.size() - sizeof kKey);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            return home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return home + "/Pictures";
}

} // namespace host
