// The desktop entry that starts the program at login: its text, Exec quoted
// and escaped so that a desktop reads back the program's own path, and where
// it is written and removed.
#include "host/login_start.h"
#include "host/module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr host::LoginEntry kEntry = {"glimsnap", "Glimmet", "Grab the screen", "/MIN"};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command and gives what it printed; status into *status.
std::string Output(const std::string& command, int* status) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        *status = ::pclose(p);
    }
    return out;
}

class LoginEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim-login-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* was = std::getenv(name);
            saved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        }
        ::setenv("HOME", (dir + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(LoginEntry, TheTextNamesTheProgramAndItsArguments) {
    EXPECT_EQ(host::LoginEntryText(kEntry, "/usr/bin/glimsnap"),
              "[Desktop Entry]\nType=Application\nName=Glimmet\nComment=Grab the screen\n"
              "Exec=/usr/bin/glimsnap /MIN\nIcon=glimmet\nTerminal=false\n");
}

// Each path as Exec writes it; a desktop (GLib's reading of the entry and of
// its Exec) gets the path back whole, and desktop-file-validate accepts it.
TEST_F(LoginEntry, ExecQuotesAndEscapesThePathAsDesktopsReadIt) {
    const struct {
        std::string path;
        std::string exec; // empty: no entry can hold the path
    } cases[] = {
        {"/usr/bin/glimsnap", "/usr/bin/glimsnap /MIN"},
        {"/opt/my apps/glimsnap", "\"/opt/my apps/glimsnap\" /MIN"},
        {"/home/zoë/Schnappschüsse/glimsnap", "/home/zoë/Schnappschüsse/glimsnap /MIN"},
        {"/home/zoë/Mes captures/glimsnap", "\"/home/zoë/Mes captures/glimsnap\" /MIN"},
        {"/a b/q\"d$e`f\\g/glimsnap", "\"/a b/q\\\\\"d\\\\$e\\\\`f\\\\\\\\g/glimsnap\" /MIN"},
        {"/opt/100%/glimsnap", "/opt/100%%/glimsnap /MIN"},
        {"/opt/it's~(1)/glimsnap", "\"/opt/it's~(1)/glimsnap\" /MIN"},
        {"/opt/line\nbreak/glimsnap", ""},
        {"/opt/tab\tstop/glimsnap", ""},
        {"/opt/latin1-\xe9/glimsnap", ""},
        {"/opt/cut-\xc3/glimsnap", ""},
        {"", ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string text = host::LoginEntryText(kEntry, c.path);
        if (c.exec.empty()) {
            EXPECT_EQ(text, "") << c.path;
            continue;
        }
        EXPECT_NE(text.find("\nExec=" + c.exec + "\n"), std::string::npos) << text;
        const std::string file = dir + "/entry" + std::to_string(index++) + ".desktop";
        std::ofstream(file, std::ios::binary) << text;
        int status = -1;
        const std::string said = Output("desktop-file-validate '" + file + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << c.path << ": " << said;
        // Field codes aside ("%%" is the one here), Exec's unquoting is the shell's.
        const std::string argv0 = Output(
            "/usr/bin/python3 -c 'import sys\nfrom gi.repository import GLib\n"
            "k = GLib.KeyFile()\nk.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)\n"
            "a = GLib.shell_parse_argv(k.get_string(\"Desktop Entry\", \"Exec\"))[1]\n"
            "assert a[1:] == [\"/MIN\"], a\nsys.stdout.write(a[0].replace(\"%%\", \"%\"))' '" +
                file + "'",
            &status);
        EXPECT_EQ(status, 0) << c.path;
        EXPECT_EQ(argv0, c.path);
    }
}

TEST_F(LoginEntry, OnWritesTheEntryOffRemovesItAndAbsentIsNoFault) {
    const struct {
        const char* what;
        const char* configHome; // null: unset
        std::string where;
    } cases[] = {
        {"XDG_CONFIG_HOME", "config", dir + "/config/autostart"},
        {"unset", nullptr, dir + "/home/.config/autostart"},
        {"relative", "relative/config", dir + "/home/.config/autostart"},
    };
    const std::string program = host::ExecutableFile();
    ASSERT_FALSE(program.empty());
    for (const auto& c : cases) {
        if (c.configHome && c.configHome[0] != 'r')
            ::setenv("XDG_CONFIG_HOME", (dir + "/" + c.configHome).c_str(), 1);
        else if (c.configHome)
            ::setenv("XDG_CONFIG_HOME", c.configHome, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        const std::string path = c.where + "/glimsnap.desktop";
        EXPECT_EQ(host::LoginEntryPath("glimsnap"), path) << c.what;
        EXPECT_FALSE(host::StartsAtLogin("glimsnap")) << c.what;
        std::string why = "untouched";
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_TRUE(host::SetStartAtLogin(kEntry, true, &why)) << c.what << ": " << why;
            EXPECT_EQ(Read(path), host::LoginEntryText(kEntry, program)) << c.what;
            EXPECT_TRUE(host::StartsAtLogin("glimsnap")) << c.what;
        }
        // Whole or not at all: nothing but the entry in the directory.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(c.where))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"glimsnap.desktop"}) << c.what;
        const auto perms = std::filesystem::status(path).permissions();
        EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_TRUE(host::SetStartAtLogin(kEntry, false, &why)) << c.what << ": " << why;
            EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
            EXPECT_FALSE(host::StartsAtLogin("glimsnap")) << c.what;
        }
        EXPECT_EQ(why, "untouched") << c.what;
    }
}

TEST_F(LoginEntry, WhatStandsInTheWayIsTold) {
    std::filesystem::create_directories(dir + "/config");
    std::ofstream(dir + "/config/autostart") << "a file, not a directory";
    std::string why;
    EXPECT_FALSE(host::SetStartAtLogin(kEntry, true, &why));
    EXPECT_NE(why.find(dir + "/config/autostart"), std::string::npos) << why;
    EXPECT_EQ(Read(dir + "/config/autostart"), "a file, not a directory");

    // A directory of the entry's name cannot be removed as an entry.
    std::filesystem::remove(dir + "/config/autostart");
    std::filesystem::create_directories(dir + "/config/autostart/glimsnap.desktop/x");
    EXPECT_FALSE(host::SetStartAtLogin(kEntry, false, &why));
    EXPECT_NE(why.find("glimsnap.desktop"), std::string::npos) << why;
    EXPECT_TRUE(std::filesystem::exists(dir + "/config/autostart/glimsnap.desktop/x"));

    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "", 1);
    // With no home of the environment's the password entry's is taken (root's
    // here), so only an empty answer would be wrong.
    EXPECT_FALSE(host::LoginEntryPath("glimsnap").empty());
}

} // namespace
