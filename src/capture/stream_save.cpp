#include "capture/stream_save.h"

#include "capture/progress.h"
#include "capture/screen_bands.h"
#include "resources/edition.h"
#include "settings/file_names.h"
#include "writers/band_writer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool IsBmp(const OutputRow& o) {
    return o.flag == &Settings::bSaveBMP;
}
bool IsPng(const OutputRow& o) {
    return o.flag == &Settings::bSavePNG;
}

// The outputs' side of a save: failures and files as WriteOutputs tells them.
class EventsFace final : public SaveFace {
  public:
    explicit EventsFace(SaveEvents& events) : events_(events) {}
    void Failed(const char* text, const char* title, const std::string& reason) override {
        events_.Failed(text, title, reason);
        if (failure.empty()) failure = FailureText(text, title, reason);
    }
    std::string failure;

  private:
    SaveEvents& events_;
};

struct Output {
    const OutputRow* row;
    std::string name;
    std::unique_ptr<BandWriter> writer;
};

} // namespace

bool StreamsToFiles(const Settings& s) {
    if (s.bStdout) return false;
    const OutputSet outputs(s, CurrentEdition());
    if (outputs.Empty()) return false;
    for (const OutputRow& o : Outputs())
        if (outputs.Has(o) && !IsBmp(o) && !IsPng(o)) return false;
    return true;
}

std::optional<GrabResult> StreamGrabAndSave(const Settings& s, SaveEvents& events) {
    if (!StreamsToFiles(s)) return std::nullopt;
    GrabResult result;
    const std::optional<CaptureRegionRecord> region = CutRegion(s);
    if (!region) {
        result.stop = s.Partial.Is(GrabMode::Monitor) ? GrabStop::NoMonitor : GrabStop::NoRegion;
        return result;
    }
    LoadCaptureColours();
    const Edition& ed = CurrentEdition();
    const OutputSet set(s, ed);
    const bool keepStopped = !ed.stopRemovesOutputs;
    const bool movesOn = NamesMoveOn(s);
    EventsFace face(events);
    char szOutFile[kOutFileSize];
    BuildOutFile(s, szOutFile);
    int suffix = 1;
    bStopSaving = 0;
    if (!TakeFreeSuffix(s, szOutFile, sizeof szOutFile, face, &suffix)) {
        CaptureRegion = *region;
        result.save.failure = face.failure;
        events.Finished(false);
        events.Ended(result.save);
        return result;
    }
    events.Started();
    // BMP alone goes up its rows as its file does; with PNG, which goes down,
    // the BMP rows are put in their places.
    bool bmpAlone = true;
    for (const OutputRow& o : Outputs())
        if (set.Has(o) && !IsBmp(o)) bmpAlone = false;
    const BandOrder order = bmpAlone ? BandOrder::Up : BandOrder::Down;
    const PictureView picture = ViewOf(CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture,
                                       PictureRegion{0, 0, region->cxRegion, region->cyRegion});
    std::vector<Output> outputs;
    bool noMemory = false;
    // The files are begun once the screen is known to go by bands.
    const auto begin = [&] {
        for (const OutputRow& o : Outputs()) {
            if (!set.Has(o)) continue;
            Output out{&o, szOutFile + ExtensionOf(s, FormOf(o, s).extension), nullptr};
            const BandTarget target{picture, {out.name.c_str(), keepStopped, !movesOn, -1}, order};
            out.writer = IsBmp(o) ? OpenBmpBands(target) : OpenPngBands(target, 0);
            if (!out.writer) return !(noMemory = true);
            outputs.push_back(std::move(out));
        }
        return true;
    };
    // A failed output ends the later ones, as it skips them in the usual save.
    std::size_t live = 0;
    const BandsRead read = ReadScreenBands(
        s, *region, BandRowsFor(region->cxRegion), order,
        [&] { return begin() && (live = outputs.size(), true); },
        [&](const PictureView& band, std::int32_t low) {
            for (std::size_t i = 0; i < live; ++i)
                if (!outputs[i].writer->Take(band, low) && ed.failureEndsSave) live = i + 1;
            return bStopSaving == 0;
        });
    if (noMemory) {
        result.stop = GrabStop::NoPicture;
        return result;
    }
    if (read == BandsRead::Whole) return std::nullopt;
    if (read == BandsRead::Unreadable) {
        result.stop = GrabStop::Unreadable;
        return result;
    }
    CaptureRegion = *region;
    const bool stopped = read == BandsRead::Stopped;
    std::vector<std::string> words(1, szOutFile), made;
    bool failed = false;
    for (std::size_t i = 0; i < live; ++i) {
        const Output& o = outputs[i];
        const WriteResult r = o.writer->End(stopped);
        if (r.ok) {
            words.emplace_back(FormOf(*o.row, s).keyword);
            if (!r.stopped || keepStopped) made.push_back(o.name);
        } else if (movesOn && r.what == kWhyNameTaken) {
            // Another program took the name meanwhile: the set goes whole
            // the usual way, to the next free name.
            for (const std::string& file : made)
                std::remove(file.c_str());
            return std::nullopt;
        } else {
            face.Failed(o.row->text, o.row->title, o.name + ": " + r.Reason());
            failed = true;
            if (ed.failureEndsSave) bStopSaving = 1;
        }
    }
    for (const std::string& file : made)
        events.Written(file.c_str());
    SaveOutcome& outcome = result.save;
    outcome.complete = bStopSaving == 0 && !failed;
    outcome.failure = face.failure;
    outcome.stopped = bStopSaving != 0 && outcome.failure.empty();
    if (bStopSaving && ed.stopRemovesOutputs)
        for (const std::string& file : made)
            std::remove(file.c_str());
    events.Finished(outcome.complete);
    if (outcome.complete) RunAfterSaveCommand(s, words);
    events.Ended(outcome);
    return result;
}
