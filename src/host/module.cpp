#include "host/module.h"

#include "host/error_text.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace host {
namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The directories the dynamic loader searches, in its order, for a name
// without a slash that this program opens. Its cache is left out: ldconfig
// lists only files named "lib...", and module files are not.
std::vector<std::string> LoaderSearchPath() {
    std::vector<std::string> dirs;
    void* self = ::dlopen(nullptr, RTLD_NOW);
    if (self == nullptr) return dirs;
    Dl_serinfo size{};
    if (::dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        info->dls_size = size.dls_size;
        info->dls_cnt = size.dls_cnt;
        if (::dlinfo(self, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                dirs.emplace_back(info->dls_serpath[i].dls_name);
    }
    ::dlclose(self);
    return dirs;
}

// Whether the loader's search finds a file of that name: a module that is
// there but does not load is damaged, not missing. Told by the file system,
// as the loader's message is in the user's language.
bool OnSearchPath(const std::string& file) {
    for (const std::string& dir : LoaderSearchPath())
        if (FileExists((dir.empty() ? "." : dir) + "/" + file)) return true;
    return false;
}

// The loaded modules by handle: the loader's own handle stays here, and a
// module freed once is not freed again through a stale handle.
std::mutex gModulesMutex;
std::map<Hmodule, void*> gModules;
std::uintptr_t gLastModule = 0;

Hmodule Remember(void* loaded) {
    std::lock_guard lock(gModulesMutex);
    const Hmodule module{++gLastModule};
    gModules.emplace(module, loaded);
    return module;
}

void* Loaded(Hmodule module) {
    std::lock_guard lock(gModulesMutex);
    auto it = gModules.find(module);
    return it == gModules.end() ? nullptr : it->second;
}

std::string DirectoryOf(const std::string& file) {
    const auto slash = file.rfind('/');
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

struct Place {
    std::string file, dir, why;
};

// Found once: the kernel's name may be relative to the working directory the
// program started in, which it never changes.
const Place& ProgramPlace() {
    static const Place place = [] {
        Place p;
        const char* ran = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
        p.file = ExecutableFileFrom("/proc/self/exe", ran, &p.why);
        if (!p.file.empty()) p.dir = DirectoryOf(p.file);
        return p;
    }();
    return place;
}

} // namespace

std::string ExecutableFileFrom(const char* selfLink, const char* ranAs, std::string* why) {
    char buffer[4096];
    const ssize_t n = ::readlink(selfLink, buffer, sizeof buffer - 1);
    const int linkError = errno;
    if (n > 0 && buffer[0] == '/') return std::string(buffer, static_cast<std::size_t>(n));
    const std::string linkWhy =
        std::string(selfLink) + " cannot be read (" +
        (n < 0 ? ErrorText(linkError) : std::string("it is no absolute name")) + ")";
    // The kernel's name for the file it ran, as given to execve: followed
    // through its links, it names that file whether it is whole or relative.
    // (Not argv[0], which any caller sets as it likes.)
    if (ranAs == nullptr || *ranAs == '\0') {
        *why = linkWhy + ", and the kernel gave no name the program was run by";
        return "";
    }
    char* real = ::realpath(ranAs, nullptr);
    if (real == nullptr) {
        const int error = errno;
        *why = linkWhy + ", and the name the program was run by, \"" + ranAs +
               "\", cannot be followed (" + ErrorText(error) + ")";
        return "";
    }
    const std::string file = real;
    std::free(real);
    struct stat st {};
    if (file[0] != '/' || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = linkWhy + ", and the name the program was run by, \"" + ranAs + "\", names no file";
        return "";
    }
    return file;
}

std::string ExecutableDirectoryFrom(const char* selfLink, const char* ranAs, std::string* why) {
    const std::string file = ExecutableFileFrom(selfLink, ranAs, why);
    return file.empty() ? file : DirectoryOf(file);
}

std::string ExecutableDirectory(std::string* why) {
    const Place& place = ProgramPlace();
    if (why) *why = place.why;
    return place.dir;
}

std::string ExecutableFile() {
    return ProgramPlace().file;
}

std::vector<std::string> ProgramFileDirectories() {
    const std::string bin = ExecutableDirectory();
    if (bin.empty()) return {};
    return {bin, bin + "/" GLIM_LIBRARY_DIR_FROM_BIN};
}

std::string ModuleFileName(const char* name) {
    return std::string(name ? name : "") + ".so";
}

std::string ModulePath(Hmodule module) {
    link_map* map = nullptr;
    void* loaded = Loaded(module);
    if (loaded == nullptr || ::dlinfo(loaded, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr)
        return "";
    return map->l_name;
}

namespace {
thread_local std::string gProblem;

std::string LoaderWords() {
    const char* said = ::dlerror();
    return said ? said : "the loader gave no reason";
}
} // namespace

std::string LastModuleProblem() {
    return gProblem;
}

std::uint32_t LoadModule(const char* name, Hmodule* module) {
    *module = kNoModule;
    gProblem.clear();
    if (name == nullptr || *name == '\0') {
        gProblem = "no module name";
        return kErrorFileNotFound;
    }
    const std::string file = ModuleFileName(name);

    // Without the program's own place there is no knowing which file is its
    // own, and the loader's search could find one anywhere: none is loaded.
    if (std::string why; ExecutableDirectory(&why).empty()) {
        gProblem = file + " is not loaded, as the program's own directory is not known: " + why;
        return kErrorFileNotFound;
    }

    // The program's own directories first, so a build runs in place with its
    // own library and an installed program with the one installed with it.
    for (const std::string& dir : ProgramFileDirectories()) {
        const std::string own = dir + "/" + file;
        if (!FileExists(own)) continue;
        void* handle = ::dlopen(own.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            gProblem = LoaderWords();
            return kErrorBadFormat;
        }
        *module = Remember(handle);
        return kErrorNone;
    }

    // Then the dynamic loader's search, which fails alike for "not there" and
    // "there but broken" (a dependency missing among others).
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const std::string said = LoaderWords(); // consumed, so a later query does not see it
        if (OnSearchPath(file)) {
            gProblem = said;
            return kErrorBadFormat;
        }
        std::string dirs;
        for (const std::string& dir : ProgramFileDirectories())
            dirs += (dirs.empty() ? "" : ", ") + dir;
        gProblem = file + " is neither beside the program (" + dirs +
                   ") nor on the loader's search path";
        return kErrorFileNotFound;
    }
    *module = Remember(handle);
    return kErrorNone;
}

void* QueryProcAddress(Hmodule module, const char* name) {
    void* loaded = Loaded(module);
    if (loaded == nullptr || name == nullptr) return nullptr;
    return ::dlsym(loaded, name);
}

void FreeModule(Hmodule module) {
    void* loaded = nullptr;
    {
        std::lock_guard lock(gModulesMutex);
        auto it = gModules.find(module);
        if (it == gModules.end()) return;
        loaded = it->second;
        gModules.erase(it);
    }
    ::dlclose(loaded);
}

} // namespace host
