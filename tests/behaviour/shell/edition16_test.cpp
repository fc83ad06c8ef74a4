// The earlier edition, glimmet: its start-up, its resources as the main
// edition's made over, and how its window differs.
#include "shell_fixture.h"

#include "capture/capture_bitmap.h"
#include "edition16/resources16.h"
#include "hook/hook.h"
#include "host/input_hook.h"
#include "host/instance.h"
#include "host/module.h"
#include "resources/ids.h"
#include "shell/startup.h"
#include "unit/x11/virtual_display.h"

#include <fstream>
#include <sys/stat.h>

#include <set>

namespace {

// The ids the earlier edition's panel gives the main edition's controls.
constexpr struct {
    std::uint16_t main, old;
} kRenumbered[] = {
    {290, 272}, {270, 268}, {280, 269}, {281, 270}, {282, 271}, {291, 273}, {292, 274},
    {294, 276}, {293, 275}, {295, 277}, {296, 278}, {297, 279}, {298, 280}, {300, 282},
    {299, 281}, {301, 283}, {321, 292}, {310, 290}, {311, 291},
};

// The claim lives on an X server of the suite's own.
class Glimmet : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = std::make_unique<x11test::VirtualDisplay>(24); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ASSERT_FALSE(server->Name().empty()) << "no Xvfb";
        config = MakeConfigDir();
        const std::string runtime = config + "/run";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("DISPLAY", server->Name().c_str(), 1);
        host::testing::StartOffscreen();
        host::testing::ClearBoxes();
        edition = kGlimmetEdition;
        hwndMain = host::kNoWindow;
    }
    void TearDown() override {
        SelectEdition(kGlimsnapEdition);
        std::system(("rm -rf '" + config + "'").c_str());
    }
    int Start(const char* moduleName) {
        edition.moduleName = moduleName;
        SelectEdition(edition);
        char program[] = "glimmet";
        char* argv[] = {program, nullptr};
        return StartProgram(1, argv);
    }

    static inline std::unique_ptr<x11test::VirtualDisplay> server;
    std::string config;
    Edition edition{};
};

TEST_F(Glimmet, LibraryVersionsFromItsOwnOnAreTakenAndLoadErrorsAreHexadecimal) {
    const struct {
        const char* module;
        int status;
        std::string text; // empty: started
        const char* title;
    } cases[] = {
        {"GLIMV135", 0, "", nullptr},
        {"GLIMMET", 0, "", nullptr},
        {"GLIMV129", 1,
         "The GLIMMET.EXE version 130 requires at least the " + host::ExecutableDirectory() +
             "/GLIMV129.so version 130. This does not match the loaded DLL version 129.",
         "Glimmet 1.30"},
        {"NOSUCHHOOKLIB", 1, "Error 2 occured while loading NOSUCHHOOKLIB.so!", "GLIMMET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        host::testing::ClearBoxes();
        ASSERT_EQ(Start(c.module), c.status);
        auto& boxes = host::testing::Boxes();
        if (!c.text.empty()) {
            ASSERT_EQ(boxes.size(), 1u);
            // The edition's words; a load failure adds why on a second line.
        EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find('\n')), c.text);
        if (c.text.rfind("Error", 0) == 0) {
            EXPECT_NE(boxes[0].text.find("\nNOSUCHHOOKLIB.so is neither beside the program ("),
                      std::string::npos)
                << boxes[0].text;
        }
            EXPECT_EQ(boxes[0].title, c.title);
            EXPECT_EQ(hmodHook, host::kNoModule);
            continue;
        }
        for (const auto& box : boxes) EXPECT_EQ(box.title, "Help Creation Error") << box.text;
        ASSERT_NE(hwndMain, host::kNoWindow);
        host::PostMessage(hwndMain, host::Msg::Close, 0, 0);
        RunMessageLoop();
        EXPECT_EQ(ShutDown(), 0);
    }
    // Codes the loader of this host does not give are formatted the same way.
    SelectEdition(kGlimmetEdition);
    const auto firstLine = [](const std::string& t) { return t.substr(0, t.find('\n')); };
    EXPECT_EQ(firstLine(HookLoadErrorText(126)), "Error 7e occured while loading GLIMMET.so!");
    SelectEdition(kGlimsnapEdition);
    EXPECT_EQ(firstLine(HookLoadErrorText(126)), "Error 126 occured while loading GLIMSNAP.so!");
}

TEST_F(Glimmet, SendMessageHookWatchesWhileTheProgramRuns) {
    const host::SentMessage probe{host::kNoWindow, host::Msg::Null, 0, 0};
    ASSERT_EQ(Start("GLIMMET"), 0);
    EXPECT_EQ(host::DeliverSentMessage(probe), 1) << "installed with the input hook";
    EXPECT_NE(HOTSENDMSGHOOKPROC, nullptr);
    host::PostMessage(hwndMain, host::Msg::Close, 0, 0);
    RunMessageLoop();
    EXPECT_EQ(ShutDown(), 0);
    EXPECT_EQ(host::DeliverSentMessage(probe), 0) << "released at shutdown";

    // The main edition installs none.
    edition = kGlimsnapEdition;
    char program[] = "glimsnap";
    char nologo[] = "/NOLOGO";
    char* argv[] = {program, nologo, nullptr};
    SelectEdition(edition);
    ASSERT_EQ(StartProgram(2, argv), 0);
    EXPECT_EQ(host::DeliverSentMessage(probe), 0);
    host::PostMessage(hwndMain, host::Msg::Close, 0, 0);
    RunMessageLoop();
    EXPECT_EQ(ShutDown(), 0);
}

const host::ControlTemplate* Control(const host::DialogTemplate& d, std::uint16_t id) {
    for (const host::ControlTemplate& c : d.controls)
        if (c.id == id) return &c;
    return nullptr;
}

// Two controls of one id would be one control to the program: the panel
// would show, read and enable the wrong one.
TEST(GlimmetResources, EveryPanelControlHasAnIdOfItsOwn) {
    for (const Edition* ed : {&kGlimsnapEdition, &kGlimmetEdition}) {
        std::set<std::uint16_t> seen;
        for (const host::ControlTemplate& c : MainDialogOf(*ed).controls)
            if (c.id != 0) {
                EXPECT_TRUE(seen.insert(c.id).second) << c.id << " " << c.text;
            }
    }
}

TEST(GlimmetResources, PanelIsTheMainOneRenumberedWithoutInvertAndMovedDown) {
    const host::DialogTemplate& kMainDialog16 = MainDialogOf(kGlimmetEdition);
    const host::DialogTemplate& kMainDialog = MainDialogOf(kGlimsnapEdition);
    EXPECT_STREQ(kMainDialog16.title, "Glimmet 1.30");
    EXPECT_EQ(kMainDialog16.cy, 188);
    // Less "Invert", the monitor row, the names row, the delay, "PNG file" and "JPEG file".
    EXPECT_EQ(kMainDialog16.controls.size(), kMainDialog.controls.size() - 10);
    for (const host::ControlTemplate& c : kMainDialog16.controls) {
        EXPECT_STRNE(c.text, "Invert");
        EXPECT_STRNE(c.text, "PNG file");
        EXPECT_STRNE(c.text, "JPEG file");
        EXPECT_STRNE(c.text, "monitor under the pointer");
        EXPECT_NE(c.id, kIdMonitorGrab);
        EXPECT_STRNE(c.text, "dated");
        EXPECT_STRNE(c.text, "Delay:");
    }
    // Without "PNG file" beside it, "BMP file" spans its row as it always has.
    EXPECT_EQ(Control(kMainDialog16, 268)->cx, 150);
    for (const auto& r : kRenumbered) {
        SCOPED_TRACE(r.main);
        const host::ControlTemplate* was = Control(kMainDialog, r.main);
        const host::ControlTemplate* now = Control(kMainDialog16, r.old);
        ASSERT_TRUE(was && now);
        EXPECT_STREQ(now->text, was->text);
        EXPECT_EQ(now->kind, was->kind);
        EXPECT_EQ(now->style, was->style);
        EXPECT_EQ(now->x, was->x);
    }
    // The page-segment row sits where "Invert" was; from its rule down nothing moves.
    EXPECT_EQ(Control(kMainDialog16, 269)->y, Control(kMainDialog, kIdPsegInvert)->y);
    // Above the rule under the grab modes, the rows stand where they always have.
    EXPECT_EQ(Control(kMainDialog16, kIdPath)->y, 162);
    EXPECT_EQ(Control(kMainDialog16, kIdName)->y, 146);
    EXPECT_EQ(Control(kMainDialog16, kIdFullScreen)->y, 130);
    EXPECT_EQ(Control(kMainDialog16, kIdPartialScreen)->y, 130);
    EXPECT_EQ(Control(kMainDialog16, kIdActiveWindow)->y, 120);
    EXPECT_EQ(Control(kMainDialog16, 268)->y, Control(kMainDialog, kIdSaveBmp)->y - 12);
    EXPECT_EQ(Control(kMainDialog16, 273)->y, Control(kMainDialog, kIdSavePs)->y);
    EXPECT_EQ(Control(kMainDialog16, 291)->y, Control(kMainDialog, kIdMousePtr)->y);
    // The "Sound:" label has no id here.
    EXPECT_EQ(Control(kMainDialog16, kIdSoundLabel), nullptr);
}

std::vector<std::pair<int, std::string>> Items(std::span<const host::MenuItemTemplate> items) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& i : items)
        out.emplace_back(i.flags & host::kMenuSeparator ? -1 : i.id, i.text);
    return out;
}

TEST(GlimmetResources, MenuHasNoLicenseAndAnIdleSetting) {
    const auto bar = kMainMenu16.items;
    ASSERT_EQ(bar.size(), 3u);
    using Item = std::pair<int, std::string>;
    EXPECT_EQ(Items(bar[2].submenu),
              (std::vector<Item>{{904, "Help ~contents"},
                                 {902, "~General help"},
                                 {903, "~Keys help"},
                                 {901, "~Using help"},
                                 {-1, ""},
                                 {910, "~Product information"}}));
    EXPECT_EQ(Items(bar[1].submenu[2].submenu),
              (std::vector<Item>{{531, "Idle"}, {532, "Normal"}}));
    EXPECT_EQ(Items(bar[0].submenu), Items(kMainMenu.items[0].submenu));
}

TEST(GlimmetResources, HelpSubtableMapsTheRenumberedControls) {
    const host::HelpTable& kHelpTable16 = HelpTableOf(kGlimmetEdition);
    const host::HelpSubtable& sub = *kHelpTable16.windows[0].subtable;
    const auto panel = [&](std::uint16_t item) -> int {
        for (const host::HelpItem& i : sub.items)
            if (i.item == item) return i.panel;
        return -1;
    };
    const struct {
        std::uint16_t item;
        int panel; // -1: no entry
    } rows[] = {
        {272, 272}, {268, 268}, {269, 269}, {270, 269}, {271, 269}, {273, 273}, {274, 273},
        {275, 273}, {276, 273}, {277, 273}, {280, 273}, {282, 273}, {283, -1},  {292, 292},
        {291, 291}, {263, 263}, {264, 263}, {531, 530}, {905, -1},  {910, 910},
    };
    for (const auto& r : rows) EXPECT_EQ(panel(r.item), r.panel) << r.item;
    EXPECT_EQ(kHelpTable16.windows[0].extendedPanel, 256);
}

// The window as the start-up creates it, in this edition.
class GlimmetWindow : public MainWindow {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        SelectEdition(kGlimmetEdition);
        std::strcpy(szCaption, "Glimmet 1.30");
        ResetSettings();
    }
    void TearDown() override {
        if (hwnd != host::kNoWindow) DestroyCaptureBitmap();
        MainWindow::TearDown();
        SelectEdition(kGlimsnapEdition);
    }
    void WriteProfile(const std::string& keys) {
        std::ofstream(config + "/GLIMMET.INI") << "[GLIMMET]\n" << keys;
    }
};

TEST_F(GlimmetWindow, OutputOptionsStayUsableAndFitToPageRulesTheScale) {
    WriteProfile("bSavePSEG=0\nbSavePS=0\nbPSFit=1\n");
    LoadSettings();
    Create();
    const std::uint16_t always[] = {270, 271, 275, 277, 278, 279, 280, 281, 282, 283};
    for (std::uint16_t id : always) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(274)) << "Fit to Page from the profile";
    EXPECT_FALSE(Enabled(276));

    // Switching an output changes only its flag.
    host::ClickButton(hwnd, 269);
    host::ClickButton(hwnd, 273);
    EXPECT_EQ(CaptureSettings.bSavePSEG, 1u);
    EXPECT_EQ(CaptureSettings.bSavePS, 1u);
    EXPECT_FALSE(Enabled(274));
    host::ClickButton(hwnd, 275);
    EXPECT_TRUE(Enabled(274));
    EXPECT_TRUE(Enabled(276));

    EnablePanel(0, hwnd);
    for (std::uint16_t id : always) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(274));
    EnablePanel(1, hwnd);
    EXPECT_TRUE(Enabled(274));
}

TEST_F(GlimmetWindow, ChoicesOfTheMainEditionMarkNoRadioButton) {
    WriteProfile("iPSFormat=295\niPSRotate=298\niPSColor=300\n");
    LoadSettings();
    Create();
    for (std::uint16_t id = 277; id <= 283; ++id)
        EXPECT_FALSE(host::IsChecked(hwnd, id)) << id;
    EXPECT_EQ(CaptureSettings.iPSFormat, Choice<PsFormat>::Foreign(295)) << "kept as read";
    WriteProfile("iPSFormat=278\niPSRotate=279\niPSColor=283\n");
    host::testing::UserChooseMenuItem(hwnd, kMenuOptions, kCmdLoadOptions);
    for (std::uint16_t id : {278, 279, 283}) EXPECT_TRUE(host::IsChecked(hwnd, id)) << id;
}

TEST_F(GlimmetWindow, WindowKeepsTheHostsPrintScreenAndShowsNoDepth) {
    Create();
    char title[64];
    host::GetWindowText(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Glimmet 1.30");
    EXPECT_EQ(host::QuerySystemValue(host::SystemValue::PrintScreen), 1);

    host::MinimiseWindow(hwnd);
    host::testing::Pump();
    EXPECT_FALSE(host::IsWindowVisible(host::WindowFromId(hwnd, 290))) << "Mouse:";
    host::RestoreWindow(hwnd);
    host::testing::Pump();
    EXPECT_TRUE(host::IsWindowVisible(host::WindowFromId(hwnd, 290)));

    Settings& s = CaptureSettings;
    s.bSaveBMP = s.bSaveClip = s.bSavePSEG = s.bSavePS = 0;
    host::testing::UserChooseMenuItem(hwnd, kMenuGrab, kCmdGrab);
    host::testing::Pump();
    auto& boxes = host::testing::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "GLIMMET Warning");
}

} // namespace
