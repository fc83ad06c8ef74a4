// Handles of different kinds do not turn into one another, nor into or from
// plain numbers: every mix-up below would otherwise compile and run.
#include "host/bitmap.h"
#include "host/help.h"
#include "host/menu.h"
#include "host/module.h"
#include "host/pointer.h"
#include "host/system.h"
#include "host/thread.h"
#include "host/types.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

template <class... Kinds> struct KindList {};
using AllKinds =
    KindList<host::Hwnd, host::Hps, host::Hbm, host::Hdc, host::Hmenu, host::Hab, host::Hmq,
             host::Htid, host::Hmodule, host::Hhelp, host::Hswitch, host::Hptr>;

template <class A, class B> constexpr bool Apart() {
    return !std::is_convertible_v<A, B> && !std::is_constructible_v<B, A> &&
           !std::is_assignable_v<B&, A>;
}
template <class A, class... Kinds> constexpr bool ApartFromEach() {
    return ((std::is_same_v<A, Kinds> || Apart<A, Kinds>()) && ...);
}
template <class... Kinds> constexpr bool AllApart(KindList<Kinds...>) {
    return (ApartFromEach<Kinds, Kinds...>() && ...);
}
static_assert(AllApart(AllKinds{}), "one kind of handle passes for another");

// Numbers: only an explicit construction from the host's own number makes a
// handle, and a handle gives its number only to whoever asks for .v.
template <class H> constexpr bool NoNumberTraffic() {
    return !std::is_convertible_v<int, H> && !std::is_convertible_v<std::uintptr_t, H> &&
           !std::is_convertible_v<H, std::uintptr_t> && !std::is_convertible_v<H, bool> &&
           !std::is_assignable_v<H&, int> && std::is_constructible_v<bool, H> &&
           std::is_trivially_copyable_v<H> && sizeof(H) == sizeof(std::uintptr_t);
}
template <class... Kinds> constexpr bool NoneTrafficNumbers(KindList<Kinds...>) {
    return (NoNumberTraffic<Kinds>() && ...);
}
static_assert(NoneTrafficNumbers(AllKinds{}), "a handle converts to or from a plain number");

TEST(Handle, NoneIsFalseAndTheHostsOwnAreTrueDistinctAndOrdered) {
    constexpr host::Hps none;
    static_assert(!none && none == host::kNoPs);
    const host::Hdc dc = host::OpenMemoryDc();
    const host::Hps a = host::CreateMemoryPs(dc, 1, 1), b = host::CreateMemoryPs(dc, 1, 1);
    EXPECT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a < b, b < a); // a strict order, so handles key the host's tables
    EXPECT_EQ(host::Hps{a.v}, a);
    host::DestroyPs(a);
    host::DestroyPs(b);
    host::CloseDc(dc);
}

// A handle in a message goes in as its number and comes out as the same kind.
TEST(Handle, TravelsInAMessageParameterAndBack) {
    static_assert(host::ParamHandle<host::Hwnd>(host::HandleParam(host::kDesktop)) ==
                  host::kDesktop);
    EXPECT_EQ(host::HandleParam(host::kDesktop), host::kDesktop.v);
    EXPECT_EQ(host::ParamHandle<host::Hwnd>(0), host::kNoWindow);
}

} // namespace
