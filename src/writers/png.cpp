#include "writers/png.h"

#include "png/png_encoder.h"
#include "writers/band_writer.h"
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

// The format of the view's region: false when the file cannot hold it.
bool FormatOf(const PictureView& view, png::Format* format, std::uint32_t (&palette)[256]) {
    const auto [x0, y0, w, h] = view.region;
    const std::int32_t b = view.BitCount();
    if ((b != 1 && b != 4 && b != 8 && b != 24) || w <= 0 || h <= 0) return false;
    format->width = std::uint32_t(w);
    format->height = std::uint32_t(h);
    if (b == 24) {
        format->pels = png::Pels::Bgr;
        return true;
    }
    format->pels = png::Pels::Indexed;
    format->bitDepth = b;
    format->paletteSize = view.PaletteSize();
    for (std::int32_t i = 0; i < format->paletteSize; ++i)
        palette[i] = view.Colour(i);
    format->palette = palette;
    return true;
}

// The file as the encoding ended; `unread` is why the rows could not be read.
WriteResult Ended(png::Status status, OutFile& out, const char* unread) {
    switch (status) {
    case png::Status::Done:
        return out.Finish();
    case png::Status::Stopped:
        return out.Stop();
    case png::Status::StoppedEmpty:
        out.Fail(); // nothing whole to keep
        return WriteResult::Stopped();
    case png::Status::BadFormat:
        out.Fail();
        return WriteResult::Failed(kWhyNoFileForm);
    case png::Status::NoMemory:
        out.Fail();
        return WriteResult::Failed(kWhyNoMemory);
    case png::Status::ReadFailed:
        out.Fail();
        return WriteResult::Failed(unread);
    case png::Status::WriteFailed:
        break;
    }
    return out.Fail();
}

// The rows of the bands, gathered top first until the encoder has several
// strips for each of its threads: it packs strips side by side, so it needs
// more rows at once than a band may hold (and one row more, the row above
// a strip, which its filters look at).
class PngBands final : public BandWriter, png::RowSource {
  public:
    PngBands(const BandTarget& t, unsigned threads) : sink_(out_) {
        if (!FormatOf(t.picture, &format_, palette_)) {
            status_ = png::Status::BadFormat;
            return;
        }
        bits_ = t.picture.BitCount();
        bytes_ = png::RowBytes(format_);
        if (!out_.Create(t.file)) {
            status_ = png::Status::WriteFailed;
            return;
        }
        png::Options o;
        o.threads = threads;
        status_ = encoder_.Begin(format_, *this, sink_, o);
        if (status_ != png::Status::Done) return;
        capacity_ = encoder_.BandRows();
        rows_.reset(new (std::nothrow) std::uint8_t[bytes_ * (std::size_t(capacity_) + 1)]);
        if (!rows_) status_ = png::Status::NoMemory;
    }

    bool Take(const PictureView& band, std::int32_t) override {
        if (status_ != png::Status::Done) return false;
        if (!reading_ && (unread_ = reader_.Open(band, bits_))) {
            status_ = png::Status::ReadFailed;
            return false;
        }
        reading_ = true;
        reader_.Forget();
        const PictureRegion& r = band.region;
        for (std::int32_t k = r.h - 1; k >= 0; --k) {
            std::memcpy(Slot(held_++), reader_.Row(r.y0 + k), bytes_);
            if (held_ == capacity_ && !Encode()) return false;
        }
        return true;
    }

    WriteResult End(bool stopped) override {
        if (status_ == png::Status::Done && !stopped) Encode();
        if (status_ == png::Status::Done || status_ == png::Status::Stopped)
            status_ = encoder_.End();
        return Ended(status_, out_, unread_ ? unread_ : kWhyNoPicture);
    }

  private:
    bool Prepare(unsigned) override { return true; }
    bool Row(unsigned, std::uint32_t y, std::uint8_t* out) override {
        // The row above the rows held is kept in the slot before them.
        if (y + 1 < first_ || y >= first_ + held_) return false;
        std::memcpy(out, y < first_ ? rows_.get() : Slot(y - first_), bytes_);
        return true;
    }
    std::uint8_t* Slot(std::uint32_t i) { return rows_.get() + bytes_ * (std::size_t(i) + 1); }

    bool Encode() {
        if (held_ == 0) return true;
        status_ = encoder_.Rows(held_, nullptr);
        std::memcpy(rows_.get(), Slot(held_ - 1), bytes_);
        first_ += held_;
        held_ = 0;
        return status_ == png::Status::Done;
    }

    png::Format format_;
    std::uint32_t palette_[256] = {};
    std::int32_t bits_ = 0;
    std::size_t bytes_ = 0;
    OutFile out_;
    FileBytes sink_;
    png::Encoder encoder_;
    png::Status status_ = png::Status::Done;
    RegionReader reader_;
    bool reading_ = false;
    const char* unread_ = nullptr;
    std::unique_ptr<std::uint8_t[]> rows_; // the row above, then the rows held
    std::uint32_t capacity_ = 0, first_ = 0, held_ = 0;
};

} // namespace

WriteResult SavePNG(const PictureView& view, const FileTarget& file, const PngOptions& options,
                    WriteProgress& progress) {
    std::uint32_t palette[256];
    png::Format format;
    if (!FormatOf(view, &format, palette)) return WriteResult::Failed(kWhyNoFileForm);
    RegionRows rows(view, view.BitCount());
    rows.bytes = png::RowBytes(format);
    OutFile out;
    if (!out.Create(file)) return out.Fail();
    FileBytes sink(out);
    Steps steps(progress);
    png::Options o;
    o.threads = options.threads;
    const png::Status status = png::Encode(format, rows, sink, &steps, o);
    return Ended(status, out, rows.Failure());
}

std::unique_ptr<BandWriter> OpenPngBands(const BandTarget& target, unsigned threads) {
    return std::unique_ptr<BandWriter>(new (std::nothrow) PngBands(target, threads));
}
