#include "host/profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace std::string_literals;

namespace {

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/glim-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/test.ini";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    std::string Read(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int Entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
            ++n;
        return n;
    }

    std::string dir, path;
};

TEST_F(ProfileTest, WritingChangesOnlyTheKeyAndKeepsEveryOtherLine) {
    struct Row {
        std::string before;
        const char *app, *key, *value;
        std::string after;
    } rows[] = {
        {"", "GLIMMET", "Sound", "1", "[GLIMMET]\nSound=1\n"},
        {"[A]\nx=1\n; note\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n; note\n\n[B]\ny=2\n"},
        {"[a]\r\n  Key =old\r\n", "A", "KEY", "new value ", "[a]\r\n  Key =new value \r\n"},
        {"[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        {"[A]\nx=1", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n"},
        {"[A]\nx=1\nx=2\n", "A", "x", "3", "[A]\nx=3\nx=2\n"},
        {"x=1\n[A]\n", "A", "x", "5", "x=1\n[A]\nx=5\n"},
        {"[A]\n;x=1\n#x=2\n", "A", "x", "3", "[A]\nx=3\n;x=1\n#x=2\n"},
        {"[A]\ny=1\n[B]\n[ a ]\nx=1\n", "A", "x", "2", "[A]\ny=1\n[B]\n[ a ]\nx=2\n"},
        {"[A\nx=1\n", "A", "x", "2", "[A\nx=2\n"},
        {"junk\x01\0\xff\n[A]\n"s, "A", "x", "=", "junk\x01\0\xff\n[A]\nx==\n"s},
    };
    for (const Row& row : rows) {
        Write(row.before);
        host::Profile profile;
        EXPECT_TRUE(host::OpenProfileAt(profile, path));
        EXPECT_TRUE(host::WriteProfileString(profile, row.app, row.key, row.value));
        EXPECT_TRUE(host::CloseProfile(profile));
        EXPECT_EQ(Read(path), row.after) << row.before;
        EXPECT_EQ(Entries(), 1) << "a temporary file was left behind";
    }
}

TEST_F(ProfileTest, NamesAndValuesTheFileCannotHoldAreRefused) {
    const char* names[] = {"", " a", "a ", "a=b", "a]", "[a", ";a", "#a", "a\nb"};
    host::Profile profile;
    host::OpenProfileAt(profile, path);
    for (const char* name : names) {
        EXPECT_FALSE(host::WriteProfileString(profile, name, "k", "v")) << name;
        EXPECT_FALSE(host::WriteProfileString(profile, "A", name, "v")) << name;
    }
    EXPECT_FALSE(host::WriteProfileString(profile, "A", "k", "two\nlines"));
    EXPECT_FALSE(host::WriteProfileString(profile, "A", "k", "cr\r"));
    EXPECT_TRUE(profile.lines.empty());
    EXPECT_FALSE(profile.changed);
}

TEST_F(ProfileTest, QueriesFindTheFirstKeyWhateverItsCase) {
    Write("[A]\r\n key = v a l \r\nlong=" + std::string(300, 'x') +
          "\nzero=ab\0cd\n[B]\nkey=other\n[a]\nkey=later\n"s);
    host::Profile profile;
    ASSERT_TRUE(host::OpenProfileAt(profile, path));
    char buffer[8] = "keep";
    EXPECT_FALSE(host::QueryProfileString(profile, "A", "missing", buffer, sizeof buffer));
    EXPECT_FALSE(host::QueryProfileString(profile, "C", "key", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "keep");
    std::string value;
    ASSERT_TRUE(host::QueryProfileText(profile, "a", "KEY", value));
    EXPECT_EQ(value, " v a l ");
    ASSERT_TRUE(host::QueryProfileString(profile, "A", "long", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "xxxxxxx");
    ASSERT_TRUE(host::QueryProfileString(profile, "A", "zero", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "ab");
}

TEST_F(ProfileTest, ReplacingKeepsTheFileModeAndALinkToIt) {
    const std::string target = dir + "/real.ini";
    std::ofstream(target) << "[A]\nx=1\n";
    chmod(target.c_str(), 0640);
    std::filesystem::create_symlink("real.ini", path);
    host::Profile profile;
    ASSERT_TRUE(host::OpenProfileAt(profile, path));
    ASSERT_TRUE(host::WriteProfileString(profile, "A", "x", "2"));
    ASSERT_TRUE(host::CloseProfile(profile));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(Read(target), "[A]\nx=2\n");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), 2);
}

TEST_F(ProfileTest, AnUnchangedProfileIsNotRewritten) {
    Write("[A]\nx=1\n");
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    host::Profile profile;
    ASSERT_TRUE(host::OpenProfileAt(profile, path));
    ASSERT_TRUE(host::WriteProfileString(profile, "A", "x", "1"));
    ASSERT_TRUE(host::CloseProfile(profile));
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(ProfileTest, AProfileInAPlaceThatCannotBeWrittenFails) {
    // The directory would have to be made below a regular file.
    std::ofstream(dir + "/file") << "x";
    host::Profile profile;
    EXPECT_FALSE(host::OpenProfileAt(profile, dir + "/file/sub/test.ini"));
    EXPECT_FALSE(host::WriteProfileString(profile, "A", "x", "1") && host::CloseProfile(profile));
    EXPECT_EQ(Read(dir + "/file"), "x");
}

TEST_F(ProfileTest, TheDirectoryFollowsTheXdgRules) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    struct Row {
        const char* xdg; // null: unset
        const char* want;
    } rows[] = {
        {"/etc/xdg-here", "/etc/xdg-here"},
        {"relative/dir", "/home/someone/.config"}, // not absolute: ignored
        {"", "/home/someone/.config"},
        {nullptr, "/home/someone/.config"},
    };
    for (const Row& row : rows) {
        if (row.xdg)
            setenv("XDG_CONFIG_HOME", row.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(host::ProfileDirectory(), row.want) << (row.xdg ? row.xdg : "(unset)");
    }
    setenv("HOME", savedHome.c_str(), 1);
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
