/*
 * Aborts the process with a message when a check fails, and hands out paths in one scratch
 * directory per process.
 */
#include "check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

namespace {
struct Scratch {
    std::string dir;
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/glim-fuzz-XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr, "no scratch directory");
        dir = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};
} // namespace

std::string ScratchFile(const char* name) {
    // Made on the first call and removed at normal exit; an abort skips the destructor and leaves
    // the directory behind.
    static Scratch scratch;
    return scratch.dir + "/" + name;
}
