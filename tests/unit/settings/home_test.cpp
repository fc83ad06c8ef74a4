// Where the files go when nobody said: "~" as a shell user means it, and a
// first start's pictures directory.
#include "host/files.h"
#include "settings/options.h"
#include "settings/texts.h"
#include "temp_config.h"

#include <sys/stat.h>

namespace {

class Home : public TempConfig {
  protected:
    void SetUp() override {
        TempConfig::SetUp();
        home = dir + "/home";
        std::filesystem::create_directories(home);
        const char* was = std::getenv("HOME");
        oldHome = was ? was : "";
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", oldHome.c_str(), 1);
        TempConfig::TearDown();
    }
    void UserDirs(const std::string& text) const { std::ofstream(dir + "/user-dirs.dirs") << text; }
    std::string home, oldHome;
};

TEST_F(Home, ATildeAtTheStartIsTheHome) {
    const struct {
        const char* typed;
        std::string want;
    } cases[] = {
        {"~", home},
        {"~/", home + "/"},
        {"~/shots/x", home + "/shots/x"},
        {"~alice/shots", "~alice/shots"}, // another user's home is not looked up
        {"/data/~/x", "/data/~/x"},
        {"shots", "shots"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithHome(c.typed), c.want) << c.typed;
    setenv("HOME", "relative/home", 1); // no home to stand for: then the password entry's
    EXPECT_EQ(WithHome("~/x").front(), '/');

    char path[] = "/PATH=~/shots";
    char* argv[] = {nullptr, path, nullptr};
    setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(ParseOptions(2, argv));
    EXPECT_EQ(std::string(CaptureSettings.szOutPath), home + "/shots");
}

TEST_F(Home, ThePicturesDirectoryIsTheDesktopsOrPictures) {
    const struct {
        const char* userDirs; // null: no file
        std::string want;
    } cases[] = {
        {nullptr, home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
        {"# made by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"/srv/pictures\"\n",
         "/srv/pictures"},
        {"XDG_PICTURES_DIR=\"$HOMEWORK\"\nXDG_PICTURES_DIR=relative\n", home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", home}, // switched off: the home itself, as the tool says
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir + "/user-dirs.dirs");
        if (c.userDirs) UserDirs(c.userDirs);
        EXPECT_EQ(host::PicturesDirectory(), c.want) << (c.userDirs ? c.userDirs : "(none)");
    }
}

// With no directory in the profile the pictures directory is taken, made when
// missing; a profile's directory stays, and an option still names another.
TEST_F(Home, AFirstStartSavesIntoThePicturesDirectory) {
    UserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder/Neu\"\n");
    std::snprintf(CaptureSettings.szOutPath, kOutPathSize, "/started/here");
    ChooseFirstStartPath();
    EXPECT_EQ(std::string(CaptureSettings.szOutPath), home + "/Bilder/Neu");
    struct stat st;
    ASSERT_EQ(stat((home + "/Bilder/Neu").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    WriteProfile("[GLIMMET]\nszOutPath=/kept/path\n");
    LoadSettings();
    ChooseFirstStartPath();
    EXPECT_EQ(std::string(CaptureSettings.szOutPath), "/kept/path");

    // A pictures directory that cannot be made leaves the directory as it was.
    std::filesystem::remove(ProfilePath());
    UserDirs("XDG_PICTURES_DIR=\"/proc/no/such\"\n");
    ChooseFirstStartPath();
    EXPECT_EQ(std::string(CaptureSettings.szOutPath), "/kept/path");
}

} // namespace
