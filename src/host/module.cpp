#include "host/module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace host {
namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string ExecutableDirectory() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::uint32_t LoadModule(const char* name, Hmodule* module) {
    *module = kNoModule;
    if (name == nullptr || *name == '\0') return kErrorFileNotFound;
    const std::string file = std::string(name) + ".so";

    // Beside the executable first, so a build runs in place with its own library.
    const std::string beside = ExecutableDirectory() + "/" + file;
    if (FileExists(beside)) {
        void* handle = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return kErrorBadFormat;
        *module = reinterpret_cast<Hmodule>(handle);
        return kErrorNone;
    }

    // Then the dynamic loader's search. It reports "not found" and "found but
    // broken" alike, so tell them apart by its message.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        if (why != nullptr && std::strstr(why, "No such file") == nullptr) return kErrorBadFormat;
        return kErrorFileNotFound;
    }
    *module = reinterpret_cast<Hmodule>(handle);
    return kErrorNone;
}

void* QueryProcAddress(Hmodule module, const char* name) {
    if (module == kNoModule || name == nullptr) return nullptr;
    return ::dlsym(reinterpret_cast<void*>(module), name);
}

void FreeModule(Hmodule module) {
    if (module != kNoModule) ::dlclose(reinterpret_cast<void*>(module));
}

} // namespace host
