// The names a save gives its files besides the numbered ones: dated names,
// which take one suffix for every output of a shot and never replace a file,
// and a file the user names, which is replaced.
#include "capture/save_outputs.h"
#include "host/msgbox.h"
#include "picture.h"
#include "resources/edition.h"
#include "settings/file_names.h"
#include "settings/settings.h"

#include <cstdio>
#include <ctime>

namespace {

using namespace files_test;

class SaveNames : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectEdition(kGlimsnapEdition);
        host::SetBoxHandler([](const host::BoxRequest&) { return std::uint32_t(host::kAnswerOk); });
    }
    void TearDown() override { host::SetBoxHandler(nullptr); }

    // Dated PNG and BMP files into the directory, pattern "shot".
    Settings Dated() const {
        ResetSettings();
        Settings s = CaptureSettings;
        for (const OutputRow& row : Outputs())
            s.*row.flag = 0;
        s.bSavePNG = 1;
        s.bSaveBMP = 1;
        s.bDatedNames = 1;
        std::snprintf(s.szDatePattern, sizeof s.szDatePattern, "shot_%%Y");
        std::snprintf(s.szOutPath, sizeof s.szOutPath, "%s", dir.path.c_str());
        s.szCmdFile[0] = '\0';
        return s;
    }

    // One save at `when`: the base name it wrote, empty when it failed.
    std::string Save(const Settings& s, std::time_t when) {
        bStopSaving = 0;
        char base[kOutFileSize];
        BuildOutFile(s, when, base);
        std::vector<std::string> words;
        struct Face final : SaveFace {
            void Failed(const char*, const char*, const std::string& reason) override {
                ADD_FAILURE() << reason;
            }
        } face;
        return WriteOutputs(picture.View(), s, base, sizeof base, true, face, &words) ? base : "";
    }

    TempDir dir;
    Picture picture{40, 30};
    const std::time_t when = std::time(nullptr);
    const std::string year = [this] {
        char y[8];
        std::tm local{};
        localtime_r(&when, &local);
        std::strftime(y, sizeof y, "%Y", &local);
        return std::string(y);
    }();
};

// Grabs of one second: the first takes the stem, the next "-2", then "-3";
// every file of a shot has the same suffix, in lower case.
TEST_F(SaveNames, DatedNamesOfOneSecondTakeOneSuffixEach) {
    const Settings s = Dated();
    const std::string stem = "shot_" + year;
    EXPECT_EQ(Save(s, when), dir.Path(stem));
    EXPECT_EQ(Save(s, when), dir.Path(stem + "-2"));
    EXPECT_EQ(Save(s, when), dir.Path(stem + "-3"));
    const std::vector<std::string> want = {stem + "-2.bmp", stem + "-2.png", stem + "-3.bmp",
                                           stem + "-3.png", stem + ".bmp",   stem + ".png"};
    EXPECT_EQ(Names(dir.path), want);
}

// A file of any output the program writes holds the suffix, so that one
// suffix is one shot; the file that was there stays as it was.
TEST_F(SaveNames, AFileOfAnotherOutputHoldsTheSuffix) {
    Settings s = Dated();
    s.bSaveBMP = 0;
    const std::string stem = "shot_" + year;
    for (const char* other : {".eps", ".jpg", ".bmp"}) {
        SCOPED_TRACE(other);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        WriteBytes(dir.Path(stem + other), "kept");
        EXPECT_EQ(Save(s, when), dir.Path(stem + "-2"));
        EXPECT_EQ(Names(dir.path), (std::vector<std::string>{stem + "-2.png", stem + other}));
        EXPECT_EQ(ReadBytes(dir.Path(stem + other)), (Bytes{'k', 'e', 'p', 't'}));
    }
}

// A file the user names is written as named, in the case typed, and a file of
// that name is replaced; nothing else is written.
TEST_F(SaveNames, AGivenFileIsReplaced) {
    Settings s = Dated();
    const std::string name = dir.Path("fixed-%Y.PNG");
    ASSERT_EQ(SetGivenFile(s, name), "");
    const std::string file = dir.Path("fixed-" + year + ".PNG");
    WriteBytes(file, "old");
    EXPECT_EQ(Save(s, when), dir.Path("fixed-" + year));
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"fixed-" + year + ".PNG"});
    const Bytes png = ReadBytes(file);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(Save(s, when), dir.Path("fixed-" + year));
    EXPECT_EQ(ReadBytes(file), png);
}

} // namespace
