#include "png/png_encoder.h"

#include "png/byte_loops.h"
#include "png/checks.h"
#include "png/crew.h"
#include "png/kit.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include <sched.h>

namespace png {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A strip of about this many filtered bytes is one thread's piece of work:
// small enough that the threads share the picture evenly, large enough that
// a strip's own start costs nothing next to its deflating.
constexpr std::size_t kStripBytes = 128 * 1024;
constexpr unsigned kMostThreads = 16;
// A strip of photo-like rows whose bytes' entropy is below this share of them
// packs much better with matches; above the other, with codes alone (noise:
// over half). Between them both ways are tried.
constexpr double kMatchesOnly = 0.30, kCodesOnly = 0.50;
// What a noise-like strip's sample packed with matches is measured on.
constexpr std::size_t kSampleBytes = 16 * 1024;

int Channels(Pels pels) {
    switch (pels) {
    case Pels::Rgb:
    case Pels::Bgr:
        return 3;
    case Pels::Rgba:
        return 4;
    case Pels::Indexed:
        return 1;
    }
    return 1;
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

bool WriteChunk(ByteSink& sink, const char* type, const std::uint8_t* data, std::size_t n) {
    std::uint8_t head[8];
    Put32(head, std::uint32_t(n));
    std::memcpy(head + 4, type, 4);
    std::uint8_t tail[4];
    Put32(tail, Crc32(Crc32(0, head + 4, 4), data, n));
    return sink.Write(head, 8) && (n == 0 || sink.Write(data, n)) && sink.Write(tail, 4);
}

struct Strip {
    std::uint32_t first = 0, rows = 0;
    std::unique_ptr<std::uint8_t[]> packed; // raw deflate, ending on a byte boundary
    std::size_t packedBytes = 0;
    uLong adler = 1;       // of the strip's filtered bytes alone
    std::size_t raw = 0;   // the strip's filtered bytes
    std::uint32_t crc = 0; // of its chunk's type and data
    enum { Waiting, Ready, Failed } state = Waiting;
};

// What a strip's chunk holds before its packed bytes: the type, and in the
// first chunk the stream's two-byte head.
constexpr std::uint8_t kStripHead[4 + 2] = {'I', 'D', 'A', 'T', 0x78, 0x01};

std::uint32_t ChunkCrcStart(bool first) {
    return Crc32(0, kStripHead, first ? 6 : 4);
}

// A strip's chunk, with the check the thread that packed it made.
bool WriteStrip(ByteSink& sink, const Strip& s, bool first) {
    const std::size_t head = first ? 6 : 4;
    std::uint8_t start[4 + 6];
    Put32(start, std::uint32_t(head - 4 + s.packedBytes));
    std::memcpy(start + 4, kStripHead, head);
    std::uint8_t tail[4];
    Put32(tail, s.crc);
    return sink.Write(start, 4 + head) &&
           (s.packedBytes == 0 || sink.Write(s.packed.get(), s.packedBytes)) && sink.Write(tail, 4);
}

// What the threads share: the strips, which one is next, and an end asked for.
class Job final : public CrewWork {
  public:
    Job(const Format& f, RowSource& rows, const Options& o, std::size_t rowBytes)
        : format_(f), rows_(rows), options_(o), rowBytes_(rowBytes) {}

    bool Plan() {
        const std::uint32_t per = std::uint32_t(
            std::clamp<std::size_t>(kStripBytes / (rowBytes_ + 1), 1, std::size_t(format_.height)));
        const std::size_t count = (std::size_t(format_.height) + per - 1) / per;
        strips_.reset(new (std::nothrow) Strip[count]);
        if (!strips_) return false;
        count_ = count;
        for (std::size_t i = 0; i < count; ++i) {
            strips_[i].first = std::uint32_t(i * per);
            strips_[i].rows = std::min<std::uint32_t>(per, format_.height - strips_[i].first);
        }
        return true;
    }
    std::size_t Count() const { return count_; }
    Strip& At(std::size_t i) { return strips_[i]; }
    std::uint32_t MaxRows() const { return strips_[0].rows; }
    // The strips the threads take next: from `from` up to `to`.
    void Range(std::size_t from, std::size_t to) {
        next_ = from;
        end_ = to;
    }

    // One thread's work: strips in turn until none is left or the end is asked for.
    void Work(unsigned worker, Kit& kit) override {
        const bool ok = kit.prev.Ensure(rowBytes_) && kit.cur.Ensure(rowBytes_) &&
                        kit.filtered.Ensure((rowBytes_ + 1) * MaxRows()) &&
                        kit.filter.Allocate(rowBytes_, std::max(1, BytesPerPel()));
        for (;;) {
            const std::size_t i = next_.fetch_add(1);
            if (i >= end_) break;
            Strip& s = strips_[i];
            const bool done = ok && !stop_.load() && DoStrip(worker, s, i + 1 == count_, kit);
            // Here rather than on the one thread that writes the strips in turn.
            if (done) s.crc = Crc32(ChunkCrcStart(i == 0), s.packed.get(), s.packedBytes);
            Finish(s, done);
        }
    }

    void Stop() { stop_ = true; }

    // Waits until strip i is done; false when it failed.
    bool Wait(std::size_t i) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return strips_[i].state != Strip::Waiting; });
        return strips_[i].state == Strip::Ready;
    }

  private:
    int BytesPerPel() const {
        // Sub, Avg and Paeth look one whole pel back; below 8 bits, one byte.
        return format_.pels == Pels::Indexed ? 1 : Channels(format_.pels);
    }

    bool Fetch(unsigned worker, std::uint32_t y, std::uint8_t* out) {
        if (!rows_.Row(worker, y, out)) return false;
        if (format_.pels == Pels::Bgr) SwapRedBlue(out, rowBytes_ / 3);
        return true;
    }

    bool DoStrip(unsigned worker, Strip& s, bool last, Kit& kit) {
        std::uint8_t *prev = kit.prev.get(), *cur = kit.cur.get(), *filtered = kit.filtered.get();
        const bool indexed = format_.pels == Pels::Indexed;
        if (s.first == 0) {
            std::memset(prev, 0, rowBytes_);
        } else if (!indexed && !Fetch(worker, s.first - 1, prev)) {
            return false;
        }
        std::uint8_t* out = filtered;
        std::uint32_t screenRows = 0;
        for (std::uint32_t k = 0; k < s.rows; ++k) {
            if (!Fetch(worker, s.first + k, cur)) return false;
            if (indexed) {
                // Filters seldom help a palette's indices: the rows go as they are.
                *out = 0;
                std::memcpy(out + 1, cur, rowBytes_);
            } else {
                screenRows += kit.filter.Filter(cur, prev, out);
                std::swap(prev, cur);
            }
            out += rowBytes_ + 1;
        }
        s.raw = std::size_t(out - filtered);
        s.adler = Adler32(1, filtered, s.raw);

        // A strip of mostly screen-like rows, or of a palette's indices
        // (a screen of few colours), packs best by matches, found the fast
        // way. Noise packs best without looking for matches, which
        // only cost codes there; photos with smooth areas pack best with
        // them. What codes alone would make of such a strip is told by its
        // bytes' entropy: far below half, matches are looked for; far above,
        // codes alone; in between a sample packed with matches tells, and
        // only where it cannot tell are both tried and the smaller kept.
        const bool screen = indexed || 2 * screenRows >= s.rows;
        const double codes = screen ? 0 : EntropyShare(filtered, s.raw);
        bool tryCodes = codes > kMatchesOnly, tryMatches = codes < kCodesOnly;
        // Bytes that look like noise one by one may still repeat as pels
        // (grey noise: three equal bytes a pel); a sample packed with matches
        // tells. Such repeats are short and near: the fast way finds them.
        Streams::Kind matches = Streams::Matches;
        if (!tryMatches && Repeating(filtered, s.raw)) {
            matches = Streams::Near;
            tryMatches = true;
        }
        if (tryCodes && tryMatches) {
            int pays = 0;
            if (!MatchesPay(kit, matches, filtered, s.raw, codes, &pays)) return false;
            tryMatches = pays > 0;
            tryCodes = pays < 2;
        }
        // Codes alone and the screen's matches are our own; other matches
        // zlib's, whose bound holds for any of the streams' settings.
        const std::size_t room =
            std::max(deflateBound(nullptr, uLong(s.raw)) + 16, Deflater::Bound(s.raw));
        s.packed.reset(new (std::nothrow) std::uint8_t[room]);
        if (!s.packed) return false;
        if (screen || tryCodes) {
            s.packedBytes =
                screen ? kit.own.Matches(filtered, s.raw, rowBytes_ + 1, last, s.packed.get())
                       : kit.own.Codes(filtered, s.raw, last, s.packed.get());
            if (!s.packedBytes) return false;
            if (screen || !tryMatches) return true;
        }
        if (tryCodes && !kit.spare.Ensure(room)) return false;
        std::uint8_t* const to = tryCodes ? kit.spare.get() : s.packed.get();
        std::size_t m = 0;
        z_stream* z = kit.z.Get(matches, options_.level);
        if (!z || !Deflate(*z, filtered, s.raw, last, to, room, &m)) return false;
        if (!tryCodes) {
            s.packedBytes = m;
        } else if (m < s.packedBytes) {
            std::memcpy(s.packed.get(), to, m);
            s.packedBytes = m;
        }
        return true;
    }

    // Whether matches pack a sample of the strip smaller than codes alone
    // would (codes: their share of the bytes): 2 clearly, 1 perhaps, 0 not.
    bool MatchesPay(Kit& kit, Streams::Kind kind, std::uint8_t* filtered, std::size_t n,
                    double codes, int* pays) {
        const std::size_t sample = std::min(n, kSampleBytes);
        const std::size_t room = deflateBound(nullptr, uLong(sample)) + 16;
        std::size_t m = 0;
        z_stream* z = kit.z.Get(kind, options_.level);
        if (!kit.spare.Ensure(room) || !z ||
            !Deflate(*z, filtered, sample, true, kit.spare.get(), room, &m))
            return false;
        const double byCodes = codes * double(sample);
        *pays = double(m) < 0.8 * byCodes ? 2 : double(m) < 1.02 * byCodes ? 1 : 0;
        return true;
    }

    // Whether many bytes equal the one before: a hint of repeats that
    // matches could take, told by every other byte.
    static bool Repeating(const std::uint8_t* p, std::size_t n) {
        std::size_t same = 0, seen = 0;
        for (std::size_t i = 1; i < n; i += 2, ++seen)
            same += p[i] == p[i - 1];
        return 4 * same > seen;
    }

    // The share of its size the strip would take at its bytes' order-0
    // entropy, told by every fourth byte (which meets each channel in
    // turn) of a strip of some size.
    static double EntropyShare(const std::uint8_t* p, std::size_t n) {
        std::uint32_t counts[256] = {};
        const std::size_t seen = CountBytes(p, n, n >= 4096 ? 4 : 1, counts);
        if (!seen) return 0;
        double bits = 0;
        for (int v = 0; v < 256; ++v) {
            const double c = counts[v];
            if (c > 0) bits += c * std::log2(double(seen) / c);
        }
        return bits / 8 / double(seen);
    }

    // One strip through z into out: the last strip ends the stream, the
    // others end on a byte boundary with an empty stored block, so that the
    // strips can simply be joined.
    static bool Deflate(z_stream& z, std::uint8_t* in, std::size_t n, bool last, std::uint8_t* out,
                        std::size_t room, std::size_t* packed) {
        z.next_in = in;
        z.avail_in = uInt(n);
        z.next_out = out;
        z.avail_out = uInt(room);
        const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (last ? r != Z_STREAM_END : (r != Z_OK || z.avail_in != 0)) return false;
        *packed = room - z.avail_out;
        return true;
    }

    void Finish(Strip& s, bool ok) {
        {
            std::lock_guard lock(mutex_);
            s.state = ok ? Strip::Ready : Strip::Failed;
        }
        ready_.notify_all();
    }

    const Format& format_;
    RowSource& rows_;
    const Options& options_;
    const std::size_t rowBytes_;
    std::unique_ptr<Strip[]> strips_;
    std::size_t count_ = 0, end_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
};

bool ValidFormat(const Format& f) {
    if (f.width == 0 || f.height == 0 || f.width > 0x7FFFFFFFu || f.height > 0x7FFFFFFFu)
        return false;
    if (f.pels != Pels::Indexed) return f.bitDepth == 8;
    if (f.bitDepth != 1 && f.bitDepth != 2 && f.bitDepth != 4 && f.bitDepth != 8) return false;
    return f.palette && f.paletteSize >= 1 && f.paletteSize <= (1 << f.bitDepth) &&
           f.transparent < f.paletteSize;
}

// The header chunk whole: length, type, data and check.
void MakeHeader(const Format& f, std::uint8_t (&chunk)[8 + 13 + 4]) {
    Put32(chunk, 13);
    std::memcpy(chunk + 4, "IHDR", 4);
    std::uint8_t* ihdr = chunk + 8;
    Put32(ihdr, f.width);
    Put32(ihdr + 4, f.height);
    ihdr[8] = std::uint8_t(f.bitDepth);
    ihdr[9] = f.pels == Pels::Indexed ? 3 : f.pels == Pels::Rgba ? 6 : 2;
    ihdr[10] = ihdr[11] = ihdr[12] = 0; // deflate, adaptive filters, no interlace
    Put32(chunk + 21, Crc32(0, chunk + 4, 4 + 13));
}

bool WriteHeader(const Format& f, ByteSink& sink) {
    std::uint8_t ihdr[8 + 13 + 4];
    MakeHeader(f, ihdr);
    if (!sink.Write(kSignature, sizeof kSignature) || !sink.Write(ihdr, sizeof ihdr)) return false;
    if (f.pels != Pels::Indexed) return true;
    std::uint8_t plte[3 * 256];
    for (int i = 0; i < f.paletteSize; ++i) {
        plte[3 * i] = std::uint8_t(f.palette[i] >> 16);
        plte[3 * i + 1] = std::uint8_t(f.palette[i] >> 8);
        plte[3 * i + 2] = std::uint8_t(f.palette[i]);
    }
    if (!WriteChunk(sink, "PLTE", plte, 3 * std::size_t(f.paletteSize))) return false;
    if (f.transparent < 0) return true;
    // Entries after the transparent one are opaque without being listed.
    std::uint8_t trns[256];
    std::memset(trns, 255, sizeof trns);
    trns[f.transparent] = 0;
    return WriteChunk(sink, "tRNS", trns, std::size_t(f.transparent) + 1);
}

// The processors this thread may run on: a program held to two of them
// (taskset, a container's cpuset) gains nothing from more threads than two,
// only their switching.
unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned Threads(const Options& o, std::size_t strips) {
    unsigned n = o.threads ? o.threads : UsableProcessors();
    n = std::min(n, kMostThreads);
    return unsigned(std::min<std::size_t>(n, strips));
}

// The stream's end: what comes before the check of the whole stream, the
// check and the file's end.
Status End(uLong adler, const std::uint8_t* before, std::size_t n, ByteSink& sink) {
    std::uint8_t tail[8];
    if (n) std::memcpy(tail, before, n);
    Put32(tail + n, std::uint32_t(adler));
    if (!WriteChunk(sink, "IDAT", tail, n + 4) || !WriteChunk(sink, "IEND", nullptr, 0))
        return Status::WriteFailed;
    return Status::Done;
}

// A stop after `done` rows: the strips written so far end on a byte
// boundary, so a last, empty block ends the stream there, and the header is
// given the height of what was written.
Status EndStopped(const Format& f, std::uint32_t done, uLong adler, ByteSink& sink) {
    if (done == 0) return Status::StoppedEmpty;
    static constexpr std::uint8_t kEmptyLastBlock[2] = {0x03, 0x00}; // final, fixed codes, end
    if (End(adler, kEmptyLastBlock, 2, sink) != Status::Done) return Status::WriteFailed;
    Format cut = f;
    cut.height = done;
    std::uint8_t ihdr[8 + 13 + 4];
    MakeHeader(cut, ihdr);
    return sink.Rewrite(sizeof kSignature, ihdr, sizeof ihdr) ? Status::Stopped
                                                              : Status::StoppedEmpty;
}

} // namespace

std::size_t RowBytes(const Format& f) {
    const int bits = f.pels == Pels::Indexed ? f.bitDepth : 8 * Channels(f.pels);
    return (std::size_t(f.width) * std::size_t(bits) + 7) / 8;
}

// What an encoding holds from its header to its end.
struct Encoder::State {
    State(const Format& f, RowSource& rows, const Options& o, std::size_t rowBytes)
        : format(f), options(o), job(format, rows, options, rowBytes) {}
    const Format format;
    const Options options;
    Job job;
    // A picture encoded while another has the kept crew gets one of its own.
    Crew own;
    std::unique_lock<std::mutex> kept{KeptCrewInUse(), std::try_to_lock};
    Crew* crew = nullptr;
    unsigned workers = 0;
    ByteSink* sink = nullptr;
    std::size_t strip = 0; // the next strip to write
    std::uint32_t given = 0, done = 0;
    uLong adler = 1;
    Status status = Status::Done;
};

Encoder::Encoder() = default;

Encoder::~Encoder() {
    if (state_ && state_->crew) {
        state_->job.Stop();
        state_->crew->Wait();
    }
}

Status Encoder::Begin(const Format& format, RowSource& rows, ByteSink& sink,
                      const Options& options) {
    if (!ValidFormat(format) || options.level < 0 || options.level > 9) return Status::BadFormat;
    const std::size_t rowBytes = RowBytes(format);
    // A strip's filtered bytes go to zlib in one piece, whose lengths are 32-bit.
    if (rowBytes + 1 > 0x3FFFFFFFu) return Status::BadFormat;
    state_.reset(new (std::nothrow) State(format, rows, options, rowBytes));
    if (!state_ || !state_->job.Plan()) return Status::NoMemory;
    State& st = *state_;
    Crew& crew = st.kept.owns_lock() ? KeptCrew() : st.own;
    // The workers take every strip between them; with none, nothing would.
    st.workers = crew.Reserve(Threads(options, st.job.Count()));
    if (st.workers == 0) return Status::NoMemory;
    if (!rows.Prepare(st.workers)) return Status::ReadFailed;
    if (!WriteHeader(st.format, sink)) return Status::WriteFailed;
    st.sink = &sink;
    st.crew = &crew;
    return Status::Done;
}

std::uint32_t Encoder::BandRows() const {
    // Four strips a thread: the threads seldom wait at a band's end.
    const std::uint32_t rows = state_->job.MaxRows() * 4 * std::max(state_->workers, 1u);
    return std::min(rows, state_->format.height);
}

Status Encoder::Rows(std::uint32_t count, Progress* progress) {
    State& st = *state_;
    if (st.status != Status::Done) return st.status;
    st.given = std::min(st.format.height, st.given + count);
    // The strips whose rows are all given.
    std::size_t to = st.strip;
    while (to < st.job.Count() && st.job.At(to).first + st.job.At(to).rows <= st.given)
        ++to;
    if (to == st.strip) return Status::Done;
    st.job.Range(st.strip, to);
    st.crew->Run(st.job, st.workers);
    Status& status = st.status;
    for (std::size_t i = st.strip; i < to && status == Status::Done; ++i) {
        if (!st.job.Wait(i)) {
            status = Status::ReadFailed;
            break;
        }
        Strip& s = st.job.At(i);
        st.adler = adler32_combine(st.adler, s.adler, z_off_t(s.raw));
        if (!WriteStrip(*st.sink, s, i == 0)) status = Status::WriteFailed;
        s.packed.reset();
        st.done += s.rows;
        // A stop asked for at the last step comes too late to cut anything.
        if (status == Status::Done && progress && progress->Step(st.done, st.format.height) &&
            st.done < st.format.height)
            status = Status::Stopped;
    }
    if (status != Status::Done) st.job.Stop();
    st.crew->Wait();
    st.strip = to;
    return status;
}

Status Encoder::End() {
    State& st = *state_;
    if (st.status == Status::Done && st.done < st.format.height) st.status = Status::Stopped;
    if (st.status == Status::Stopped) return EndStopped(st.format, st.done, st.adler, *st.sink);
    if (st.status != Status::Done) return st.status;
    return png::End(st.adler, nullptr, 0, *st.sink);
}

Status Encode(const Format& format, RowSource& rows, ByteSink& sink, Progress* progress,
              const Options& options) {
    Encoder encoder;
    if (const Status begun = encoder.Begin(format, rows, sink, options); begun != Status::Done)
        return begun;
    encoder.Rows(format.height, progress);
    return encoder.End();
}

void ReleaseKeptThreads() {
    std::unique_lock kept(KeptCrewInUse(), std::try_to_lock);
    if (kept.owns_lock()) KeptCrew().Release();
}

} // namespace png
