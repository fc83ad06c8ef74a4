// How a save ends: complete (number advance, tones, the after-save command),
// stopped by the user, or ended by a failing output; and the priority the
// worker writes at.
#include "grab_fixture.h"

#include "capture/grab.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

namespace {

const std::vector<host::sim::Tone> kGrabTone{{800, 500}};
const std::vector<host::sim::Tone> kAllTones{{800, 500}, {1000, 200}, {1000, 200}, {1000, 400}};

// The words file that the test's after-save command writes, one word a record.
std::vector<std::string> Words(const std::string& path) {
    std::vector<std::string> words;
    const std::string text = ReadFile(path);
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\0', from)) != std::string::npos; from = end + 1)
        words.push_back(text.substr(from, end - from));
    return words;
}

class SaveOutcome : public GrabAndSave {
  protected:
    void SetUp() override {
        GrabAndSave::SetUp();
        words = config + "/words";
        const std::string script = config + "/after-save";
        std::ofstream(script) << "#!/bin/sh\nfor w do printf '%s\\0' \"$w\"; done > '" << words
                              << "'\n";
        ::chmod(script.c_str(), 0700);
        std::snprintf(CaptureSettings.szCmdFile, sizeof CaptureSettings.szCmdFile, "%s",
                      script.c_str());
    }
    std::string words;
};

TEST_F(SaveOutcome, StopSavingEndsTheSaveInTheOutputItCameIn) {
    for (std::size_t stopIn = 0; stopIn < 4; ++stopIn) {
        const OutputRef& during = kOutputs[stopIn];
        SCOPED_TRACE(during.name);
        DropWindow();
        for (const OutputRef& o : kOutputs)
            if (o.file) std::remove(File(o.file).c_str());
        host::sim::RecordClipboard();
        hold.Reset();
        Select(
            {&Settings::bSaveClip, &Settings::bSaveBMP, &Settings::bSavePSEG, &Settings::bSavePS});
        CaptureSettings.Sound = 1;
        Create();
        HoldInOutputFrom(during.start * (WindowRect().right / 17));
        host::sim::RecordBeeps();
        host::testing::ClearBoxes();
        ChooseGrab();
        WaitUntilHeld();
        // The hold ends by itself once the stop is asked for.
        EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, kMenuGrab, kCmdStopSaving));
        WaitForSave();

        // The clipboard finishes whenever the stop comes; files before the
        // stop are whole, none after it is begun.
        EXPECT_EQ(host::sim::ClipboardPictures().size(), 1u);
        for (std::size_t i = 1; i < 4; ++i) {
            if (i < stopIn) {
                EXPECT_TRUE(Exists(File(kOutputs[i].file))) << kOutputs[i].name;
            } else if (i > stopIn) {
                EXPECT_FALSE(Exists(File(kOutputs[i].file))) << kOutputs[i].name;
            }
        }
        if (stopIn > 1) {
            const BmpPicture bmp = ReadBmp(File("GLSHOT00.BMP"));
            EXPECT_TRUE(bmp.ok) << bmp.error;
        }
        EXPECT_EQ(host::testing::TextOf(hwnd, kIdFileNbr), "0") << "no number advance";
        EXPECT_EQ(host::testing::TextOf(hwnd, kIdName), "GLSHOT00");
        EXPECT_EQ(host::sim::Beeps(), kGrabTone) << "no tones of a complete save";
        EXPECT_FALSE(Exists(words)) << "no after-save command";
        EXPECT_TRUE(host::testing::Boxes().empty());
        EXPECT_TRUE(Enabled(kIdPath));
    }
}

// A stop that comes while the PNG is written keeps what it should: the BMP
// before it whole, the PNG a whole picture (here the stop comes at its one
// strip's end, too late to cut anything), nothing begun after it.
TEST_F(SaveOutcome, StopSavingDuringThePngLeavesNoHalfFile) {
    Select({&Settings::bSaveBMP, &Settings::bSavePNG, &Settings::bSavePS});
    Create();
    // Shares of 12: BMP 4, PNG 4, PostScript 4.
    HoldInOutputFrom(4 * (WindowRect().right / 12));
    ChooseGrab();
    WaitUntilHeld();
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, kMenuGrab, kCmdStopSaving));
    WaitForSave();
    const BmpPicture bmp = ReadBmp(File("GLSHOT00.BMP"));
    EXPECT_TRUE(bmp.ok) << bmp.error;
    const std::string png = ReadFile(File("GLSHOT00.PNG"));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << "the PNG ends as a whole file does";
    EXPECT_FALSE(Exists(File("GLSHOT00.PS")));
    EXPECT_EQ(host::testing::TextOf(hwnd, kIdFileNbr), "0") << "no number advance";
}

TEST_F(SaveOutcome, AFailingOutputIsReportedAndEndsTheSave) {
    Select({&Settings::bSaveClip, &Settings::bSaveBMP, &Settings::bSavePSEG, &Settings::bSavePS});
    CaptureSettings.Sound = 1;
    // A directory at a numbered name only moves the number on: the fault
    // needs a fixed name.
    CaptureSettings.bNbrFiles = 0;
    Create();
    for (std::size_t index = 0; index < 4; ++index) {
        const OutputRef& failing = kOutputs[index];
        SCOPED_TRACE(failing.name);
        for (const OutputRef& o : kOutputs)
            if (o.file) std::remove(File(o.file).c_str());
        // The clipboard is held by another program; a file cannot be
        // created where a directory of its name stands.
        if (failing.file) {
            ASSERT_EQ(::mkdir(File(failing.file).c_str(), 0700), 0);
        } else {
            host::HoldClipboardElsewhere(true);
        }
        host::sim::RecordClipboard();
        host::sim::RecordBeeps();
        host::testing::ClearBoxes();
        ChooseGrab();
        WaitForSave();
        host::HoldClipboardElsewhere(false);
        if (failing.file) ::rmdir(File(failing.file).c_str());

        ASSERT_EQ(host::testing::Boxes().size(), 1u);
        const host::BoxRequest& box = host::testing::Boxes()[0];
        EXPECT_EQ(box.title, failing.errorTitle);
        ExpectFailureBox(box.text, failing);
        EXPECT_EQ(box.style, host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable);
        EXPECT_EQ(box.id, 1);
        EXPECT_EQ(box.owner, host::kDesktop);
        EXPECT_EQ(host::sim::ClipboardPictures().size(), index > 0 ? 1u : 0u);
        for (std::size_t i = 1; i < 4; ++i) {
            if (i != index) {
                EXPECT_EQ(Exists(File(kOutputs[i].file)), i < index) << kOutputs[i].name;
            }
        }
        // (With a fixed name there is no number to hold back: the stop and
        // full-disk tests see that a failed save does not advance it.)
        EXPECT_EQ(host::sim::Beeps(), kGrabTone);
        EXPECT_FALSE(Exists(words)) << "no after-save command";
        EXPECT_TRUE(Enabled(kIdPath));
        EXPECT_EQ(bReady, 1u);
    }
}

// A directory that does not exist fails the first file and no other is tried.
TEST_F(SaveOutcome, AMissingDirectoryGivesOneBoxForAllFiles) {
    std::snprintf(CaptureSettings.szOutPath, sizeof CaptureSettings.szOutPath, "%s/none",
                  out.c_str());
    Select({&Settings::bSaveBMP, &Settings::bSavePSEG, &Settings::bSavePS});
    Create();
    ChooseGrab();
    WaitForSave();
    ASSERT_EQ(host::testing::Boxes().size(), 1u);
    EXPECT_EQ(host::testing::Boxes()[0].title, "Glimmet SaveBMP ERROR");
    EXPECT_FALSE(Exists(words));
}

TEST_F(SaveOutcome, CompleteSavesAdvanceTheNumberUpToNinetyNine) {
    const struct {
        const char* what;
        std::uint32_t numbered;
        std::int16_t number;
        const char* name;
        const char* first;
        const char* second;
        const char* numberAfter;
        const char* nameAfter;
    } cases[] = {
        {"from 0", 1, 0, "GLSHOT00", "GLSHOT00.BMP", "GLSHOT01.BMP", "2", "GLSHOT02"},
        {"from 98", 1, 98, "GLSHOT98", "GLSHOT98.BMP", "GLSHOT99.BMP", "99", "GLSHOT99"},
        // 99 is taken by the first save: the second goes round to 00.
        {"at 99", 1, 99, "GLSHOT99", "GLSHOT99.BMP", "GLSHOT00.BMP", "1", "GLSHOT01"},
        {"numbering off", 0, 5, "SHOT", "SHOT.BMP", "SHOT.BMP", "5", "SHOT"},
    };
    CaptureSettings.szCmdFile[0] = '\0';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropWindow();
        Select({&Settings::bSaveBMP});
        CaptureSettings.bNbrFiles = c.numbered;
        CaptureSettings.sFileNbr = c.number;
        std::snprintf(CaptureSettings.szOutName, sizeof CaptureSettings.szOutName, "%s", c.name);
        Create();
        host::sim::SetPel(0, 0, 0x111111);
        ChooseGrab();
        WaitForSave();
        EXPECT_EQ(ReadBmp(File(c.first)).Pel(0, 0), 0x111111u);
        // A second save: only a fixed name is replaced.
        host::sim::SetPel(0, 0, 0x222222);
        ChooseGrab();
        WaitForSave();
        const BmpPicture second = ReadBmp(File(c.second));
        ASSERT_TRUE(second.ok) << second.error;
        EXPECT_EQ(second.Pel(0, 0), 0x222222u);
        EXPECT_EQ(ReadBmp(File(c.first)).Pel(0, 0), c.numbered ? 0x111111u : 0x222222u);
        EXPECT_EQ(host::testing::TextOf(hwnd, kIdFileNbr), c.numberAfter);
        EXPECT_EQ(host::testing::TextOf(hwnd, kIdName), c.nameAfter);
        EXPECT_TRUE(host::testing::Boxes().empty());
        std::remove(File(c.first).c_str());
        std::remove(File(c.second).c_str());
    }
}

TEST_F(SaveOutcome, ACompleteSaveSoundsThreeTonesWhenSoundIsOn) {
    CaptureSettings.szCmdFile[0] = '\0';
    Create();
    for (std::uint32_t sound : {1u, 0u}) {
        host::testing::UserClick(hwnd, kIdSound);
        ASSERT_EQ(CaptureSettings.Sound, sound);
        host::sim::RecordBeeps();
        ChooseGrab();
        WaitForSave();
        EXPECT_EQ(host::sim::Beeps(), sound ? kAllTones : std::vector<host::sim::Tone>{}) << sound;
    }
}

TEST_F(SaveOutcome, TheAfterSaveCommandGetsTheBaseNameAndTheOutputsWritten) {
    const std::string odd = out + "/it's \"my\" shots; $HOME & `true`";
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
    const struct {
        const char* what;
        OutputFlags outputs;
        PsFormat psFormat;
        std::vector<std::string> words;
        const char* file;
    } cases[] = {
        {"BMP alone", {&Settings::bSaveBMP}, PsFormat::Ps, {"BMP"}, "GLSHOT00.BMP"},
        {"clipboard alone", {&Settings::bSaveClip}, PsFormat::Ps, {"CLIP"}, nullptr},
        {"all four",
         {&Settings::bSaveClip, &Settings::bSaveBMP, &Settings::bSavePSEG, &Settings::bSavePS},
         PsFormat::Ps,
         {"CLIP", "BMP", "PSEG", "PS"},
         "GLSHOT00.PS"},
        {"Encapsulated PostScript", {&Settings::bSavePS}, PsFormat::Eps, {"EPS"}, "GLSHOT00.EPS"},
    };
    std::snprintf(CaptureSettings.szOutPath, sizeof CaptureSettings.szOutPath, "%s", odd.c_str());
    CaptureSettings.bNbrFiles = 0;
    Create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(words.c_str());
        Select(c.outputs);
        CaptureSettings.iPSFormat = c.psFormat;
        ShowSettings(hwnd);
        ChooseGrab();
        WaitForSave();
        std::vector<std::string> expected{odd + "/GLSHOT00"};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(Words(words), expected);
        if (c.file) {
            EXPECT_TRUE(Exists(odd + "/" + c.file));
        }
    }
    EXPECT_TRUE(host::testing::Boxes().empty());
}

// The save thread is kept from save to save, and started afresh only where a
// save lowered it and the next one does not ask for that.
TEST_F(SaveOutcome, LowPriorityRunsTheWorkerAtTheNicestValue) {
    // Static: the clipboard backend keeps it until the fixture ends.
    static std::atomic<int> workerNice{-100};
    static std::atomic<pid_t> workerThread{0};
    host::sim::RecordClipboard([](const host::ClipboardPicture&) {
        errno = 0;
        workerNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        workerThread = ::gettid();
        return true;
    });
    const int mainNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    ASSERT_LT(mainNice, 19) << "the test must start below the nicest value";
    Select({&Settings::bSaveClip});
    Create();
    const struct {
        std::uint16_t command;
        int nice;
        bool sameThread; // as the save before
    } cases[] = {{kCmdPriorityNormal, mainNice, false}, {kCmdPriorityNormal, mainNice, true},
                 {kCmdPriorityLow, 19, true},           {kCmdPriorityLow, 19, true},
                 {kCmdPriorityNormal, mainNice, false}, {kCmdPriorityLow, 19, true}};
    pid_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(host::testing::UserChooseMenuItem(hwnd, kMenuOptions, c.command));
        workerNice = -100;
        ChooseGrab();
        // Not WaitForSave: its stop would end the thread.
        ASSERT_TRUE(host::testing::PumpUntil([] { return bReady == 1; }, 6000)) << "save hangs";
        host::testing::Pump();
        EXPECT_EQ(workerNice, c.nice);
        EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), mainNice)
            << "only the worker is lowered";
        if (before) {
            EXPECT_EQ(workerThread == before, c.sameThread);
        }
        before = workerThread;
    }
}

// The one-shot grab is waited for by whoever asked: its save is not lowered.
TEST_F(SaveOutcome, AOneShotGrabGoesAtItsCallersPace) {
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    ASSERT_LT(nice, 19) << "the test must start below the nicest value";
    Select({&Settings::bSaveBMP});
    CaptureSettings.iPriority = Priority::Low;
    Create();
    struct Quiet final : SaveEvents {
        void Failed(const char*, const char*, const std::string&) override { ++failures; }
        int failures = 0;
    } events;
    const GrabResult result = ::GrabAndSave(CaptureSettings, events);
    EXPECT_EQ(result.stop, GrabStop::None);
    EXPECT_TRUE(result.save.complete);
    EXPECT_EQ(events.failures, 0);
    EXPECT_TRUE(Exists(File("GLSHOT00.BMP")));
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), nice);
}

} // namespace
