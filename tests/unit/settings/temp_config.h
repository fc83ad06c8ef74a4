// A private configuration directory per test, so no test touches the user's
// profile, and a record and edition put back to their process-start state.
#pragma once
#include "resources/edition.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempConfig : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        oldCwd = std::filesystem::current_path();
        CaptureSettings = Settings{};
        SelectEdition(kGlimsnapEdition);
    }
    void TearDown() override {
        std::filesystem::current_path(oldCwd);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
        SelectEdition(kGlimsnapEdition);
    }

  public:
    std::string ProfilePath() const { return dir + "/GLIMMET.INI"; }
    void WriteProfile(const std::string& text) const {
        std::ofstream(ProfilePath(), std::ios::binary) << text;
    }
    std::string ReadProfile() const {
        std::ifstream in(ProfilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  protected:
    std::string dir;
    std::filesystem::path oldCwd;
};
