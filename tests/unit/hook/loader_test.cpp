// Loading the hot-key library by module name and binding its entry points.
#include "hook/hook.h"
#include "host/module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

class HookLoader : public ::testing::Test {
  protected:
    void TearDown() override { FreeHookLibrary(); }
};

TEST_F(HookLoader, FindsTheLibraryBesideTheProgramAndBindsAllSix) {
    ASSERT_EQ(LoadHookLibrary("GLIMSNAP"), 0u);
    ASSERT_NE(hmodHook, host::kNoModule);
    BindHookEntryPoints();
    for (const char* name : {"HOTINPUTHOOKPROC", "HOTPARTIALSCREEN", "HOTKEYCODE", "HOTWNDHANDLE",
                             "HOTKEYINSTALLED", "HOTDLLVERSION"})
        EXPECT_NE(host::QueryProcAddress(hmodHook, name), nullptr) << name;
    EXPECT_EQ(reinterpret_cast<void*>(HOTDLLVERSION),
              host::QueryProcAddress(hmodHook, "HOTDLLVERSION"));
    EXPECT_EQ(HOTDLLVERSION(), 209);
}

TEST_F(HookLoader, AnotherModuleNameGivesThatLibrarysVersion) {
    ASSERT_EQ(LoadHookLibrary("GLIMV210"), 0u);
    BindHookEntryPoints();
    EXPECT_EQ(HOTDLLVERSION(), 210);
}

TEST_F(HookLoader, MissingLibraryReportsErrorTwo) {
    EXPECT_EQ(LoadHookLibrary("NOSUCHHOOKLIB"), host::kErrorFileNotFound);
    EXPECT_EQ(hmodHook, host::kNoModule);
}

TEST_F(HookLoader, FileThatIsNoLibraryIsReportedAsBadFormat) {
    const std::string name = "BROKEN" + std::to_string(::getpid());
    const std::string path = host::ExecutableDirectory() + "/" + name + ".so";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a shared object\n", f);
    std::fclose(f);
    EXPECT_EQ(LoadHookLibrary(name.c_str()), host::kErrorBadFormat);
    EXPECT_EQ(hmodHook, host::kNoModule);
    std::remove(path.c_str());
}

} // namespace
