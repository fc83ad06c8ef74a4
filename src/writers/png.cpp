/*
 * Fits a picture region, an OutFile and the progress display to the interfaces the PNG encoder
 * works with. The encoder pulls rows from RegionRows, pushes packed bytes into FileBytes and
 * reports to Steps. SavePNG describes the pels, runs the encoder once and turns its status into a
 * result, ending the OutFile on each path after Create.
 */
#include "writers/png.h"

#include "png/png_encoder.h"
#include "writers/out_file.h"
#include "writers/region_reader.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// The region's rows, top first as the file has them; each thread of the
// encoder reads through a reader of its own, which it opens with its first
// row, so that the readers are set up on all threads at once.
class RegionRows final : public png::RowSource {
  public:
    // The view is held by reference and must outlive the encoding.
    RegionRows(const PictureView& view, std::int32_t bits) : view_(view), bits_(bits) {}

    bool Prepare(unsigned workers) override {
        readers_.reset(new (std::nothrow) Reader[workers]);
        workers_ = readers_ ? workers : 0;
        return bool(readers_);
    }
    bool Row(unsigned worker, std::uint32_t y, std::uint8_t* out) override {
        // Each worker number has its own entry, so rows are read without a lock as long as no two
        // threads share a number.
        Reader& r = readers_[worker];
        // The assignment inside the condition keeps the reason for Failure(). A failed open leaves
        // open false, so another call would try again.
        if (!r.open && (r.failure = r.reader.Open(view_, bits_))) return false;
        r.open = true;
        const PictureRegion& g = view_.region;
        // Turns the row count over: with y0 = 10 and h = 5, row 0 of the file is capture row 14
        // and row 4 is row 10. Only bytes are copied, which SavePNG must set before encoding.
        std::memcpy(out, r.reader.Row(g.y0 + g.h - 1 - std::int32_t(y)), bytes);
        return true;
    }
    // Why the rows could not be read, after the encoding.
    const char* Failure() const {
        if (!readers_) return kWhyNoMemory;
        // The lowest-numbered worker with a reason wins; kWhyNoPicture is left for a read failure
        // that no reader explains.
        for (unsigned i = 0; i < workers_; ++i)
            if (readers_[i].failure) return readers_[i].failure;
        return kWhyNoPicture;
    }
    std::size_t bytes = 0;

  private:
    struct Reader {
        RegionReader reader;
        bool open = false;
        const char* failure = nullptr;
    };
    const PictureView& view_;
    const std::int32_t bits_;
    std::unique_ptr<Reader[]> readers_;
    unsigned workers_ = 0;
};

class FileBytes final : public png::ByteSink {
  public:
    explicit FileBytes(OutFile& out) : out_(out) {}
    bool Write(const void* data, std::size_t n) override { return out_.Write(data, n); }
    // Overwrites bytes already sent, then returns to the old end so that the next Write appends
    // again. A failed seek notes nothing in the OutFile, whose Fail() then reports a plain write
    // failure.
    bool Rewrite(std::uint64_t at, const void* data, std::size_t n) override {
        std::FILE* f = out_.Stream();
        const long end = std::ftell(f);
        return end >= 0 && std::fseek(f, long(at), SEEK_SET) == 0 && out_.Write(data, n) &&
               std::fseek(f, end, SEEK_SET) == 0;
    }

  private:
    OutFile& out_;
};

class Steps final : public png::Progress {
  public:
    explicit Steps(WriteProgress& progress) : progress_(progress) {}
    bool Step(std::uint32_t done, std::uint32_t total) override {
        return progress_.Step(std::int32_t(done), std::int32_t(total));
    }

  private:
    WriteProgress& progress_;
};

} // namespace

WriteResult SavePNG(const PictureView& view, const FileTarget& file, const PngOptions& options,
                    WriteProgress& progress) {
    const auto [x0, y0, w, h] = view.region;
    const std::int32_t b = view.BitCount();
    if ((b != 1 && b != 4 && b != 8 && b != 24) || w <= 0 || h <= 0)
        return WriteResult::Failed(kWhyNoFileForm);
    // format only points to this array, so it must stay in scope until Encode returns.
    std::uint32_t palette[256];
    png::Format format;
    format.width = std::uint32_t(w);
    format.height = std::uint32_t(h);
    if (b == 24) {
        format.pels = png::Pels::Bgr;
    } else {
        format.pels = png::Pels::Indexed;
        format.bitDepth = b;
        format.paletteSize = view.PaletteSize();
        for (std::int32_t i = 0; i < format.paletteSize; ++i)
            palette[i] = view.Colour(i);
        format.palette = palette;
    }
    // Rows are read at the capture's own depth, so indexed pels stay indices into the palette
    // above.
    RegionRows rows(view, b);
    rows.bytes = png::RowBytes(format);
    OutFile out;
    if (!out.Create(file)) return out.Fail();
    FileBytes sink(out);
    Steps steps(progress);
    png::Options o;
    o.threads = options.threads;
    switch (png::Encode(format, rows, sink, &steps, o)) {
    case png::Status::Done:
        return out.Finish();
    case png::Status::Stopped:
        return out.Stop();
    // Removed even where the target keeps stopped parts.
    case png::Status::StoppedEmpty:
        out.Fail(); // nothing whole to keep
        return WriteResult::Stopped();
    // In this case and the next two the output file did not cause the failure, so Fail() is called
    // only to remove it and its result is dropped for the real reason.
    case png::Status::BadFormat:
        out.Fail();
        return WriteResult::Failed(kWhyNoFileForm);
    case png::Status::NoMemory:
        out.Fail();
        return WriteResult::Failed(kWhyNoMemory);
    case png::Status::ReadFailed:
        out.Fail();
        return WriteResult::Failed(rows.Failure());
    // Here the OutFile itself holds the first error, so its own Fail() below gives the result.
    case png::Status::WriteFailed:
        break;
    }
    return out.Fail();
}
