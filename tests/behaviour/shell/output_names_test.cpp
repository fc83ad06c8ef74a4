// The panel names the clipboard and BMP outputs without naming any desktop,
// in every edition that has a panel; the ids stay those of the edition.
#include "host/qt/testing/testing.h"
#include "host/window.h"
#include "resources/edition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

host::MsgResult Proc(host::Hwnd hwnd, std::uint32_t msg, host::MsgParam mp1, host::MsgParam mp2) {
    return host::DefDialogProc(hwnd, msg, mp1, mp2);
}

TEST(OutputNames, CheckBoxesSayClipboardAndBmpFile) {
    host::testing::StartOffscreen();
    const struct {
        const Edition* edition;
        std::uint16_t clip, bmp;
    } cases[] = {{&kGlimsnapEdition, 290, 270}, {&kGlimmetEdition, 272, 268}};
    int checked = 0;
    for (const auto& c : cases) {
        const Edition& ed = *c.edition;
        if (ed.mainDialog == nullptr) continue; // an edition whose panel is not built yet
        EXPECT_EQ(ed.idSaveClip, c.clip) << ed.moduleName;
        EXPECT_EQ(ed.idSaveBmp, c.bmp) << ed.moduleName;
        const host::Hwnd hwnd =
            host::LoadDialog(host::kDesktop, host::kDesktop, &Proc, *ed.mainDialog);
        ASSERT_NE(hwnd, host::kNoWindow) << ed.moduleName;
        EXPECT_EQ(host::testing::TextOf(hwnd, c.clip), "Clipboard") << ed.moduleName;
        EXPECT_EQ(host::testing::TextOf(hwnd, c.bmp), "BMP file") << ed.moduleName;
        host::DestroyWindow(hwnd);
        host::testing::Pump();
        ++checked;
    }
    EXPECT_GE(checked, 1) << "no edition has a panel";
}

} // namespace
