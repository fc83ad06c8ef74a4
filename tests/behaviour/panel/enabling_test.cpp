// Which controls can be used, and the check boxes and radio buttons.
#include "panel_fixture.h"

namespace {

// Checks that the panel's enabled controls and check marks follow CaptureSettings, and that clicks
// write back to it. Tests fill in the settings before Show, then act through UserClick,
// ClickButton or EnablePanel and compare fields and controls by numeric id. Steps within a test
// build on the state left by the ones before, so their order matters.
constexpr std::uint16_t kPsegDependent[] = {281, 282, 283};
// 292 and 294 are missing here because they need bPSFit off as well as bSavePS on; the tests check
// them separately.
constexpr std::uint16_t kPsOptions[] = {293, 295, 296, 297, 298, 299, 300, 301};

TEST_F(Panel, FormatControlsFollowTheirOutputAndFitToPage) {
    CaptureSettings.bSavePSEG = 0;
    CaptureSettings.bSavePS = 1;
    CaptureSettings.bPSFit = 1;
    Show();
    for (auto id : kPsegDependent)
        EXPECT_FALSE(Enabled(id)) << id;
    for (auto id : kPsOptions)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(292));
    EXPECT_FALSE(Enabled(294));

    host::testing::UserClick(hwnd, 280);
    EXPECT_EQ(CaptureSettings.bSavePSEG, 1u);
    for (auto id : kPsegDependent)
        EXPECT_TRUE(Enabled(id)) << id;

    // Clearing the fit frees 292 and 294, which were disabled above although bSavePS was on.
    host::testing::UserClick(hwnd, 293);
    EXPECT_EQ(CaptureSettings.bPSFit, 0u);
    EXPECT_TRUE(Enabled(292));
    EXPECT_TRUE(Enabled(294));

    // bPSFit is still 0 at this point, so 292 going disabled again shows that it needs both
    // conditions.
    host::testing::UserClick(hwnd, 291);
    EXPECT_EQ(CaptureSettings.bSavePS, 0u);
    for (auto id : kPsOptions)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(292));
}

TEST_F(Panel, DisabledPanelLeavesNothingUsable) {
    // With both outputs on, their dependent controls would be usable, so finding them disabled
    // below is the work of EnablePanel.
    CaptureSettings.bSavePSEG = 1;
    CaptureSettings.bSavePS = 1;
    Show();
    EnablePanel(0, hwnd);
    for (std::uint16_t id : {260, 261, 262, 263, 264, 265, 266, 267, 270, 280, 281,
                             282, 283, 290, 291, 292, 293, 294, 295, 301, 311, 321})
        EXPECT_FALSE(Enabled(id)) << id;
    EnablePanel(1, hwnd);
    for (std::uint16_t id : {260, 263, 266, 281, 292, 301, 321})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(Panel, ShowSettingsChecksTheStoredChoices) {
    Settings& s = CaptureSettings;
    s.Partial = GrabMode::ActiveWindow;
    s.iPSFormat = PsFormat::Eps;
    s.iPSRotate = PsRotation::Landscape;
    s.iPSColor = PsColour::Both;
    s.bPsegInvert = 1;
    s.bSaveClip = 1;
    s.Sound = 0;
    Show();
    // 270, 311 and 262 stand for fields not set above, so these checks rely on the settings the
    // fixture starts with.
    for (std::uint16_t id : {267, 296, 297, 301, 283, 290, 270, 311, 262})
        EXPECT_TRUE(host::IsChecked(hwnd, id)) << id;
    // The list includes the other buttons of each radio group, for example 265 and 266 beside the
    // checked 267, so a second mark in a group would be caught.
    for (std::uint16_t id : {265, 266, 295, 298, 299, 300, 280, 291, 321})
        EXPECT_FALSE(host::IsChecked(hwnd, id)) << id;
}

TEST_F(Panel, ClicksChangeTheirFields) {
    CaptureSettings.bSavePS = 1;
    Show();
    // A copy, because the clicks change CaptureSettings itself and the flags are compared with
    // their old values.
    const Settings before = CaptureSettings;
    // Each radio button clicked is not the one already stored, so its field must change.
    ASSERT_NE(before.Partial, GrabMode::Partial);
    ASSERT_NE(before.iPSFormat, PsFormat::Eps);
    ASSERT_NE(before.iPSRotate, PsRotation::Landscape);
    ASSERT_NE(before.iPSColor, PsColour::BlackWhite);
    // The program's click notifies like the user's; it also reaches wide boxes
    // whose middle lies past their text.
    for (std::uint16_t id : {266, 290, 270, 283, 296, 297, 299, 321, 311})
        host::ClickButton(hwnd, id);
    // Lets notifications still in the queue take effect before the fields are read.
    host::testing::Pump();
    const Settings& s = CaptureSettings;
    EXPECT_EQ(s.Partial, GrabMode::Partial);
    EXPECT_EQ(s.bSaveClip, before.bSaveClip ? 0u : 1u);
    EXPECT_EQ(s.bSaveBMP, before.bSaveBMP ? 0u : 1u);
    EXPECT_EQ(s.iPSFormat, PsFormat::Eps);
    EXPECT_EQ(s.iPSRotate, PsRotation::Landscape);
    EXPECT_EQ(s.iPSColor, PsColour::BlackWhite);
    EXPECT_EQ(s.Sound, before.Sound ? 0u : 1u);
    EXPECT_EQ(s.MousePtr, before.MousePtr ? 0u : 1u);
    EXPECT_EQ(s.bPsegInvert, before.bPsegInvert ? 0u : 1u);
    for (std::uint16_t id : {265, 267, 295, 298, 300, 301})
        EXPECT_FALSE(host::IsChecked(hwnd, id)) << id << ": the click moves the group's mark";
    // ClickButton has just flipped this field although 283 is disabled; UserClick on the same
    // control must leave it alone.
    const std::uint32_t invert = s.bPsegInvert;
    host::testing::UserClick(hwnd, 283);
    EXPECT_EQ(s.bPsegInvert, invert) << "a user cannot click it while PSEGVELT is off";
}

} // namespace
