// A PNG encoder: the picture's rows are filtered and deflated in strips on
// several threads at once, and the strips joined into the one zlib stream the
// format asks for. Knows nothing of captures or files: rows come from a
// source, bytes go to a sink.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace png {

enum class Pels {
    Rgb,     // three bytes a pel, red first
    Bgr,     // three bytes a pel, blue first (the capture's order); stored as RGB
    Rgba,    // four bytes a pel
    Indexed, // 1, 2, 4 or 8 bits a pel into the palette, leftmost pel in the high bits
};

struct Format {
    std::uint32_t width = 0, height = 0;
    Pels pels = Pels::Rgb;
    int bitDepth = 8;                       // below 8 for Indexed only
    const std::uint32_t* palette = nullptr; // 0x00RRGGBB entries, for Indexed
    int paletteSize = 0;                    // 1 to 256
    int transparent = -1;                   // palette index shown transparent, or -1
};

// Bytes of one row as the source hands it over (without the filter byte).
std::size_t RowBytes(const Format& format);

class RowSource {
  public:
    virtual ~RowSource() = default;
    // Called once before any row is asked for, with the number of threads
    // that will ask. False: the picture cannot be read.
    virtual bool Prepare(unsigned workers) = 0;
    // Row y (0 is the top row) into out, RowBytes long. Calls with different
    // workers run at the same time; one worker asks for its rows in order.
    virtual bool Row(unsigned worker, std::uint32_t y, std::uint8_t* out) = 0;
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Called on the encoding thread only, in file order. False ends the encoding.
    virtual bool Write(const void* data, std::size_t n) = 0;
    // Writes over n bytes at offset, already written; false where the sink
    // cannot go back. A stopped picture needs it to become a whole file.
    virtual bool Rewrite(std::uint64_t, const void*, std::size_t) { return false; }
};

class Progress {
  public:
    virtual ~Progress() = default;
    // done of total rows are in the sink; true asks the encoding to stop.
    virtual bool Step(std::uint32_t done, std::uint32_t total) = 0;
};

struct Options {
    int level = 6;        // zlib's 1 (fastest) to 9 (smallest), where matches are looked for in
                          // photo-like strips; screen-like ones always go the fast way
    unsigned threads = 0; // 0: as many as the thread may run on, at most 16
};

enum class Status {
    Done,
    Stopped,      // the progress asked to stop: the sink holds a whole picture of the
                  // rows done so far, its height rewritten
    StoppedEmpty, // the same before any row was done, or with a sink that cannot
                  // rewrite: what is in the sink is no whole file
    BadFormat,    // a size, depth or palette the format cannot hold
    NoMemory,     // a buffer or a thread could not be had
    ReadFailed,   // the source failed
    WriteFailed   // the sink failed
};

Status Encode(const Format& format, RowSource& rows, ByteSink& sink, Progress* progress = nullptr,
              const Options& options = {});

// Ends the worker threads kept for the next picture, unless one is being
// encoded: for a process that encodes no more and stays (their stacks and
// buffers go with them). A later picture starts them again.
void ReleaseKeptThreads();

// The same as the rows come: Begin, Rows for each band of them from the top,
// End. The file is Encode's, byte for byte, whatever the bands.
class Encoder {
  public:
    Encoder();
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Writes the header; Done, or what went wrong (then nothing else is called).
    Status Begin(const Format& format, RowSource& rows, ByteSink& sink,
                 const Options& options = {});
    // Rows worth handing over at once: whole strips, several for each thread.
    std::uint32_t BandRows() const;
    // `count` more rows can be read from the source: the strips they
    // complete are encoded and written (a strip begins one row up, which
    // the source must still give). Done, or why the encoding ends.
    Status Rows(std::uint32_t count, Progress* progress);
    // Ends the file: whole, or cut to the rows done when not all came.
    Status End();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace png
