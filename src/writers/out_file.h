// An output file whose every write counts: an error anywhere, in a write, the
// final flush or the close, makes it fail, so a truncated file is never
// reported as written. It is written beside its name and takes the name's
// place only when it ends (host::ReplacingFile): complete, or stopped where
// the target keeps a stopped part.
#pragma once
#include "host/replacing_file.h"
#include "writers/writer.h"

#include <cstddef>
#include <cstdio>
#include <memory>

class OutFile {
  public:
    OutFile() = default;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    ~OutFile(); // removes a file that was not ended

    // False when the file cannot be made; Fail() then tells why.
    bool Create(const FileTarget& target);
    std::FILE* Stream() const { return stream_; }
    bool Write(const void* data, std::size_t n);
    // No error so far; a stream error noticed here is kept as the failure.
    bool Good();

    // Flushes and puts the file in place. Written, or failed with the file removed.
    WriteResult Finish();
    // The output was stopped: as Finish where the target keeps the part
    // written, else the file is removed. Stopped, or failed.
    WriteResult Stop();
    // Removes the file; the failure of the first error, else of a write.
    WriteResult Fail();

  private:
    void Note(const char* what, int error);
    bool CloseStream();

    host::ReplacingFile file_;
    std::FILE* stream_ = nullptr;
    bool keepStopped_ = true;
    bool replace_ = true;
    bool toDescriptor_ = false;
    const char* what_ = nullptr; // the first failure
    int error_ = 0;
    // The stream's buffer: glibc takes the size given with a null buffer as a
    // hint only and writes 4 KiB at a time.
    static constexpr std::size_t kBufferSize = 1 << 16;
    std::unique_ptr<char[]> buffer_;
};
