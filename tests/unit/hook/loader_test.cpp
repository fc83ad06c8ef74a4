// Loading the hot-key library by module name and binding its entry points.
#include "hook/hook.h"
#include "host/module.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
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

// Each load is a handle of its own; a freed handle reaches nothing and frees
// nothing again, so the library stays loaded for the handle still open.
TEST_F(HookLoader, AFreedHandleReachesNothingAndFreesNothingAgain) {
    host::Hmodule first = host::kNoModule, second = host::kNoModule;
    ASSERT_EQ(host::LoadModule("GLIMSNAP", &first), 0u);
    ASSERT_EQ(host::LoadModule("GLIMSNAP", &second), 0u);
    EXPECT_NE(first, second);
    const std::string path = host::ModulePath(first);
    EXPECT_FALSE(path.empty());
    host::FreeModule(first);
    EXPECT_EQ(host::QueryProcAddress(first, "HOTDLLVERSION"), nullptr);
    EXPECT_EQ(host::ModulePath(first), "");
    host::FreeModule(first); // already freed: the library stays for the other
    EXPECT_EQ(host::ModulePath(second), path);
    auto version =
        reinterpret_cast<HotDllVersionFn>(host::QueryProcAddress(second, "HOTDLLVERSION"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 209) << "the library went with the other handle";
    host::FreeModule(second);
    EXPECT_EQ(host::QueryProcAddress(host::kNoModule, "HOTDLLVERSION"), nullptr);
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

// Missing or damaged is the file system's answer, not the loader's words,
// which come in the user's language.
TEST_F(HookLoader, MissingAndDamagedAreToldApartInAnotherLanguage) {
    char dir[] = "/tmp/glimlocaleXXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string locales = dir;
    std::system(
        ("localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1").c_str());
    ::setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "localedef made no German locale";
    // Else this test would show nothing: the loader must speak German here.
    ASSERT_EQ(::dlopen("NOSUCHHOOKLIB.so", RTLD_NOW), nullptr);
    const std::string said = ::dlerror();
    EXPECT_EQ(said.find("No such file"), std::string::npos) << said;

    EXPECT_EQ(LoadHookLibrary("NOSUCHHOOKLIB"), host::kErrorFileNotFound);
    const std::string name = "BROKEN" + std::to_string(::getpid());
    const std::string path = host::ExecutableDirectory() + "/" + name + ".so";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a shared object\n", f);
    std::fclose(f);
    EXPECT_EQ(LoadHookLibrary(name.c_str()), host::kErrorBadFormat);
    std::remove(path.c_str());

    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    std::system(("rm -rf '" + locales + "'").c_str());
}

} // namespace
