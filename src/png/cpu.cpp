#include "png/cpu.h"

namespace png::cpu {

#if defined(__x86_64__)
namespace {

template <class Supports> bool Ask(Supports supports) {
    __builtin_cpu_init(); // it may not have run yet while statics are made
    return supports() != 0;
}

} // namespace

bool HasSsse3() {
    static const bool has = Ask([] { return __builtin_cpu_supports("ssse3"); });
    return has;
}
bool HasAvx2() {
    static const bool has = Ask([] { return __builtin_cpu_supports("avx2"); });
    return has;
}
bool HasPclmul() {
    static const bool has = Ask([] { return __builtin_cpu_supports("pclmul"); });
    return has;
}
#else
bool HasSsse3() {
    return false;
}
bool HasAvx2() {
    return false;
}
bool HasPclmul() {
    return false;
}
#endif

} // namespace png::cpu
