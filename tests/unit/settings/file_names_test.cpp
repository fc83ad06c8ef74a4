#include "settings/file_names.h"
#include "settings/options.h"
#include "settings/outputs.h"

#include "resources/edition.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// A word of a one-shot: a file name or not, and as a file name the output it
// chooses with that output's form, or the refusal.
TEST(FileNameWord, TheExtensionMakesAFileNameAndChoosesItsOutput) {
    SelectEdition(kGlimsnapEdition);
    const struct {
        const char* word;
        bool file;
        const char* extension; // the extension written; null: refused
        std::uint32_t Settings::*flag = nullptr;
    } cases[] = {
        // The options' prefixes would read these as /DELAY and /PS.
        {"/dev/shm/x.png", true, ".png", &Settings::bSavePNG},
        {"/ps/x.png", true, ".png", &Settings::bSavePNG},
        {"x.PNG", true, ".PNG", &Settings::bSavePNG},
        {"shot.jpeg", true, ".jpeg", &Settings::bSaveJPEG},
        {"shot.Jpg", true, ".Jpg", &Settings::bSaveJPEG},
        {"a b.bmp", true, ".bmp", &Settings::bSaveBMP},
        {"-x.pse", true, ".pse", &Settings::bSavePSEG},
        {"page.ps", true, ".ps", &Settings::bSavePS},
        {"page.EPS", true, ".EPS", &Settings::bSavePS},
        {"x.txt", true, nullptr},
        {"x", true, nullptr},
        {".png", true, nullptr}, // a hidden name, no extension
        // Options, with or without a value that looks like a file.
        {"/DELAY=2", false, nullptr},
        {"/FILE=x.png", false, nullptr},
        {"--path=/tmp/a.png", false, nullptr},
        {"/PS", false, nullptr},
        {"/x.txt", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(IsFileNameWord(c.word), c.file);
        if (!c.file) continue;
        Settings s;
        s.bSaveBMP = 1;
        s.bSavePS = 1;
        s.iPSFormat = PsFormat::Eps;
        const Refusal refusal = SetGivenFile(s, c.word);
        if (!c.extension) {
            EXPECT_NE(refusal.find("no extension of an output (.bmp .png .jpg .jpeg .pse .ps "
                                   ".eps, in any case)"),
                      std::string::npos)
                << refusal;
            EXPECT_STREQ(s.szGivenFile, "");
            EXPECT_EQ(NamingOf(s), Naming::Numbered);
            continue;
        }
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(NamingOf(s), Naming::Given);
        int files = 0;
        for (const OutputRow& row : Outputs())
            files += IsFile(row) && s.*row.flag != 0;
        EXPECT_EQ(files, 1);
        EXPECT_EQ(s.*c.flag, 1u);
        EXPECT_EQ(ExtensionOf(s, ".BMP"), c.extension);
        if (c.flag == &Settings::bSavePS) {
            const bool eps = std::string(c.extension) == ".EPS";
            EXPECT_EQ(s.iPSFormat.Is(PsFormat::Eps), eps);
        }
    }
}

// The earlier edition has no PNG or JPEG output: no such name chooses one.
TEST(FileNameWord, OnlyTheEditionsOutputs) {
    SelectEdition(kGlimmetEdition);
    EXPECT_EQ(OutputOfName("x.png"), nullptr);
    EXPECT_NE(OutputOfName("x.bmp"), nullptr);
    SelectEdition(kGlimsnapEdition);
}

class TimeFields : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (tz) oldTz = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        if (hadTz)
            ::setenv("TZ", oldTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    bool hadTz = false;
    std::string oldTz;
    const std::time_t when = 1709622489; // Tuesday 2024-03-05 07:08:09 UTC
};

TEST_F(TimeFields, ExpandedInLocalTimeAndTheCLocale) {
    const struct {
        const char* text;
        std::size_t max;
        const char* want; // null: too long
    } cases[] = {
        {"shot-%Y-%m-%d_%H%M%S.png", 64, "shot-2024-03-05_070809.png"},
        {"Screenshot_%Y-%m-%d_%H-%M-%S", 64, "Screenshot_2024-03-05_07-08-09"},
        {"%a %b %p 100%%", 64, "Tue Mar AM 100%"},
        {"plain", 64, "plain"},
        {"", 64, ""},
        {"%p", 2, "AM"}, // exactly the room there is
        {"%Y%Y", 7, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::string> got = ExpandTimeFields(c.text, when, c.max);
        if (c.want)
            EXPECT_EQ(got, std::optional<std::string>(c.want));
        else
            EXPECT_FALSE(got) << *got;
    }
}

TEST_F(TimeFields, StemsOfDatedAndGivenNames) {
    SelectEdition(kGlimsnapEdition);
    Settings s;
    s.bDatedNames = 1;
    EXPECT_EQ(NamingOf(s), Naming::Dated);
    EXPECT_EQ(DatedStem(s, when), "Screenshot_2024-03-05_07-08-09");
    EXPECT_EQ(ExtensionOf(s, ".JPG"), ".jpg");
    // A field that gives "/" makes no directory of the name.
    std::strcpy(s.szDatePattern, "%D");
    EXPECT_EQ(DatedStem(s, when), "03-05-24");
    ASSERT_EQ(SetGivenFile(s, "/tmp/%Y/shot-%H%M.PNG"), "");
    EXPECT_EQ(GivenStem(s, when), "/tmp/2024/shot-0708");
    EXPECT_EQ(ExtensionOf(s, ".PNG"), ".PNG");
    // The earlier edition keeps its numbered names whatever the record says.
    Settings earlier;
    earlier.bDatedNames = 1;
    SelectEdition(kGlimmetEdition);
    EXPECT_EQ(NamingOf(earlier), Naming::Numbered);
    SelectEdition(kGlimsnapEdition);
}

} // namespace
