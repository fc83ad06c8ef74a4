// The defaults an install ships in the host's settings files: taken at a
// start without a profile and by Defaults, passed over key by key where a
// value does not do, never over the user's profile, and not in the earlier
// edition.
#include "dump.h"
#include "temp_config.h"

namespace {

class InstallDefaults : public TempConfig {
  protected:
    void SetUp() override {
        TempConfig::SetUp();
        const char* was = std::getenv("HOME");
        oldHome = was ? was : "";
        setenv("HOME", (dir + "/home").c_str(), 1);
        // The system-wide file here; the user's own host file (in dir) is
        // left out, so that the build tree's one beside the tests cannot
        // decide what is checked, every key checked is given here.
        std::filesystem::create_directories(dir + "/xdg");
        setenv("XDG_CONFIG_DIRS", (dir + "/xdg").c_str(), 1);
    }
    void TearDown() override {
        setenv("HOME", oldHome.c_str(), 1);
        unsetenv("XDG_CONFIG_DIRS");
        TempConfig::TearDown();
    }
    std::string SystemFile() const { return dir + "/xdg/glimmet-host.ini"; }
    void WriteSystem(const std::string& text) const { std::ofstream(SystemFile()) << text; }
    std::string oldHome;
};

constexpr char kShipped[] = "[ControlPanel]\nLogoDisplayTime=2000\n"
                            "[glimsnap]\nbSavePNG=1\nbSaveBMP=0\nbSaveClip=1\nbDatedNames=1\n";

struct Outputs {
    std::uint32_t png, bmp, clip, dated;
    bool operator==(const Outputs&) const = default;
};
Outputs OutputsOf(const Settings& s) {
    return {s.bSavePNG, s.bSaveBMP, s.bSaveClip, s.bDatedNames};
}
std::ostream& operator<<(std::ostream& out, const Outputs& o) {
    return out << "png " << o.png << " bmp " << o.bmp << " clip " << o.clip << " dated " << o.dated;
}

TEST_F(InstallDefaults, AStartTakesThemOnlyWithoutAProfile) {
    const struct {
        const char* what;
        const char* profile; // null: none
        Outputs want;
    } cases[] = {
        {"no profile", nullptr, {1, 0, 1, 1}},
        {"a profile of another program only", "[OTHER]\nbSaveBMP=1\n", {1, 0, 1, 1}},
        // The user's profile wins, the keys it lacks included: what the user
        // kept stays as the built-in defaults had it.
        {"a profile", "[GLIMMET]\nbSaveBMP=1\n", {0, 1, 0, 0}},
        {"a profile choosing PNG", "[GLIMMET]\nbSavePNG=1\nbSaveBMP=0\n", {1, 0, 0, 0}},
    };
    WriteSystem(kShipped);
    for (const auto& c : cases) {
        std::filesystem::remove(ProfilePath());
        if (c.profile) WriteProfile(c.profile);
        CaptureSettings = Settings{};
        StartSettings();
        EXPECT_EQ(OutputsOf(CaptureSettings), c.want) << c.what;
        // Read only: the profile is as it was, or still not there; without
        // one the files go to the first start's pictures directory.
        if (c.profile) {
            EXPECT_EQ(ReadProfile(), c.profile) << c.what;
        } else {
            EXPECT_FALSE(std::filesystem::exists(ProfilePath())) << c.what;
            EXPECT_EQ(std::string(CaptureSettings.szOutPath), dir + "/home/Pictures") << c.what;
        }
    }
}

TEST_F(InstallDefaults, DefaultsTakesThemOverTheBuiltInOnesAndKeepsWhatItAlwaysKept) {
    WriteSystem(std::string(kShipped) + "iPriority=532\nbNbrFiles=0\nPartial=266\n");
    WriteProfile("[GLIMMET]\nbSaveBMP=1\nbSavePNG=0\nPartial=267\n");
    const std::string profile = ReadProfile();
    StartSettings();
    ASSERT_EQ(CaptureSettings.Partial, GrabMode::ActiveWindow);
    CaptureSettings.bSaveClip = 0;
    ResetToDefaults();
    EXPECT_EQ(OutputsOf(CaptureSettings), (Outputs{1, 0, 1, 1}));
    EXPECT_EQ(CaptureSettings.Partial, GrabMode::Partial);
    // Defaults leaves the priority and the numbering as the user set them.
    EXPECT_EQ(CaptureSettings.iPriority, Priority::Low);
    EXPECT_EQ(CaptureSettings.bNbrFiles, 1u);
    EXPECT_EQ(ReadProfile(), profile);

    // A start without a profile takes them too.
    std::filesystem::remove(ProfilePath());
    CaptureSettings = Settings{};
    StartSettings();
    EXPECT_EQ(CaptureSettings.iPriority, Priority::Normal);
    EXPECT_EQ(CaptureSettings.bNbrFiles, 0u);
}

// Each bad value is passed over alone: the key keeps its built-in default and
// the good keys beside it are taken.
TEST_F(InstallDefaults, AValueTheKeyCannotTakeIsPassedOver) {
    const struct {
        const char* line;
        bool taken;
    } cases[] = {
        {"bSaveBMP=0", true},          {"bSaveBMP=yes", false},
        {"bSaveBMP=2", false},         {"bSaveBMP=", false},
        {"bSaveBMP= 0 ", true},        {"bSaveBMP=0x", false},
        {"dPSScale=1.5", true},        {"dPSScale=99", false},
        {"dPSScale=nan", false},       {"dPSScale=1,5", false},
        {"iDelay=20", true},           {"iDelay=-5", false},
        {"iDelay=99999999999", false}, {"Partial=266", true},
        {"Partial=999", false},        {"Partial=65802", false}, // 65536 + 266
        {"sDitherSize=512", true},     {"sDitherSize=520", false},
        {"szOutName=SHOT", true},      {"szOutName=a/b", false},
        {"szOutName=", false},         {"szDatePattern=shot-%H", true},
        {"szDatePattern=x/%H", false}, {"szOutPath=/srv/shots", false},
        {"NoSuchKey=1", false},
    };
    Settings builtIn;
    builtIn.bSaveClip = 1;
    for (const auto& c : cases) {
        WriteSystem(std::string("[glimsnap]\nbSaveClip=1\n") + c.line + "\n");
        CaptureSettings = Settings{};
        ApplyInstallDefaults(DefaultsAt::Start, {SystemFile()});
        EXPECT_EQ(Dump(CaptureSettings) != Dump(builtIn), c.taken) << c.line;
    }
}

TEST_F(InstallDefaults, TheEarlierEditionKeepsTheBuiltInDefaults) {
    WriteSystem(std::string(kShipped) + "[glimmet]\nbSaveBMP=0\n");
    SelectEdition(kGlimmetEdition);
    StartSettings();
    EXPECT_EQ(CaptureSettings.bSaveBMP, 1u);
    EXPECT_EQ(CaptureSettings.bSaveClip, 0u);
    ResetToDefaults();
    EXPECT_EQ(CaptureSettings.bSaveBMP, 1u);
    EXPECT_EQ(CaptureSettings.bSaveClip, 0u);
}

TEST_F(InstallDefaults, TheUsersOwnHostFileWinsKeyByKey) {
    WriteSystem(kShipped);
    std::ofstream(dir + "/glimmet-host.ini") << "[glimsnap]\nbSaveBMP=1\n";
    StartSettings();
    EXPECT_EQ(OutputsOf(CaptureSettings), (Outputs{1, 1, 1, 1}));
}

} // namespace
