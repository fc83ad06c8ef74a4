// Choice ids that come from the shared profile: an id marks the control or
// menu item of its own group; any other id marks none and touches nothing else,
// neither at start-up nor on "Load Options".
#include "capture/capture_bitmap.h"
#include "settings/choice_ids.h"
#include "shell_fixture.h"
#include "unit/settings/dump.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// One choice field: its key, how a loaded value lands in it, the ids of its
// group, and the pull-down whose items mark it (0: marked in the panel).
struct Choice {
    const char* key;
    int (*get)(const Settings&);
    void (*set)(Settings&, int);
    std::vector<std::uint16_t> own;
    std::uint16_t pulldown;
};

// The stored number of a choice; a number lands in it in the field's width.
template <auto field> int Get(const Settings& s) {
    return StoredId(s.*field);
}
template <auto field, typename Width> void Set(Settings& s, int v) {
    using Field = std::remove_reference_t<decltype(s.*field)>;
    s.*field = ChoiceOfId<typename Field::Enum>(static_cast<Width>(v));
}

const Choice kChoices[] = {
    {"Partial",
     Get<&Settings::Partial>,
     Set<&Settings::Partial, std::uint16_t>,
     {265, 266, 267},
     0},
    {"iPSFormat",
     Get<&Settings::iPSFormat>,
     Set<&Settings::iPSFormat, std::int16_t>,
     {295, 296},
     0},
    {"iPSRotate",
     Get<&Settings::iPSRotate>,
     Set<&Settings::iPSRotate, std::int16_t>,
     {297, 298},
     0},
    {"iPSColor",
     Get<&Settings::iPSColor>,
     Set<&Settings::iPSColor, std::int16_t>,
     {299, 300, 301},
     0},
    {"sDitherSize",
     Get<&Settings::sDitherSize>,
     Set<&Settings::sDitherSize, std::int16_t>,
     {511, 512, 513},
     510},
    {"sDitherMatrix",
     Get<&Settings::sDitherMatrix>,
     Set<&Settings::sDitherMatrix, std::int16_t>,
     {520, 521, 522, 523},
     510},
    {"iPriority",
     Get<&Settings::iPriority>,
     Set<&Settings::iPriority, std::int16_t>,
     {531, 532},
     530},
};

// The check boxes and the flags they show.
const struct {
    std::uint16_t id;
    std::uint32_t Settings::*flag;
} kCheckBoxes[] = {
    {262, &Settings::bNbrFiles},   {270, &Settings::bSaveBMP},  {280, &Settings::bSavePSEG},
    {283, &Settings::bPsegInvert}, {290, &Settings::bSaveClip}, {291, &Settings::bSavePS},
    {293, &Settings::bPSFit},      {311, &Settings::MousePtr},  {321, &Settings::Sound},
};

// Every value tried in every field: the ids of all groups, the ids the earlier
// edition stores (277 to 283, some of them check boxes or fields here), the
// check boxes, and ids of other controls, commands, or none at all.
std::vector<int> Values() {
    std::vector<int> values;
    for (const Choice& c : kChoices)
        values.insert(values.end(), c.own.begin(), c.own.end());
    for (int id = 277; id <= 283; ++id)
        values.push_back(id);
    for (const auto& box : kCheckBoxes)
        values.push_back(box.id);
    for (int junk : {0, 1, -1, 260, 263, 264, 281, 292, 294, 310, 401, 402, 410, 501, 590, 591})
        values.push_back(junk);
    return values;
}

class ChoiceIds : public MainWindow {
  protected:
    void WriteProfile(const std::string& text) {
        std::ofstream(config + "/GLIMMET.INI", std::ios::binary) << text;
    }

    // The marks of every group and check box agree with the record `want`;
    // the row's own group marks `v` when it is one of its ids, else nothing.
    void CheckMarks(const Settings& want, const std::string& what) {
        for (const Choice& c : kChoices) {
            if (c.pulldown) host::testing::UserOpenPulldown(hwnd, c.pulldown);
            for (std::uint16_t id : c.own) {
                const bool chosen = c.get(want) == id;
                const bool marked =
                    c.pulldown ? host::IsMenuItemChecked(Bar(), id) : host::IsChecked(hwnd, id);
                EXPECT_EQ(marked, chosen) << what << ": " << c.key << " item " << id;
            }
        }
        for (const auto& box : kCheckBoxes)
            EXPECT_EQ(host::IsChecked(hwnd, box.id), want.*box.flag != 0)
                << what << ": check box " << box.id;
    }
};

TEST_F(ChoiceIds, StoredIdMarksOnlyItsOwnGroupAtStartAndOnLoad) {
    const std::vector<int> values = Values();
    for (const Choice& c : kChoices) {
        for (int v : values) {
            const std::string what = std::string(c.key) + "=" + std::to_string(v);
            // Outputs BMP on, page segment off, the rest as the defaults leave them.
            WriteProfile("[GLIMMET]\nbSaveBMP=1\nbSavePSEG=0\n" + what + "\n");
            CaptureSettings = Settings{};
            CaptureSettings.lLogoTime = 0;
            Settings want = CaptureSettings;
            c.set(want, v);
            std::strcpy(szCaption, "Glimmet");

            LoadSettings();
            Create();
            EXPECT_EQ(Dump(CaptureSettings), Dump(want)) << what << " at start";
            CheckMarks(want, what + " at start");

            for (int round = 1; round <= 2; ++round) {
                EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 591));
                EXPECT_EQ(Dump(CaptureSettings), Dump(want)) << what << " load " << round;
                CheckMarks(want, what + " load " + std::to_string(round));
            }
            host::DestroyWindow(hwnd);
            hwnd = host::kNoWindow;
            DestroyCaptureBitmap();
            host::testing::Pump();
        }
    }
}

// The same profile used by the earlier edition: its ids for the PostScript
// choices are check boxes here, and saving must give back what was loaded.
TEST_F(ChoiceIds, EarlierEditionsIdsSaveBackUnchanged) {
    const std::string profile =
        "[GLIMMET]\nPartial=270\nbSaveBMP=1\niPSRotate=280\niPSColor=283\nbSavePSEG=0\n";
    WriteProfile(profile);
    LoadSettings();
    Create();
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 590));
    std::ifstream in(config + "/GLIMMET.INI", std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const char* line : {"\nPartial=270\n", "\nbSaveBMP=1\n", "\niPSRotate=280\n",
                             "\niPSColor=283\n", "\nbSavePSEG=0\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
}

} // namespace
