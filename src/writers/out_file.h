// An output file whose every write counts: an error anywhere, in a write, the
// final flush or the close, makes Finish fail and removes the file, so a
// truncated file is never reported as written. While it is written the file
// is marked unfinished, so that a process that must end meanwhile removes it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class OutFile {
  public:
    OutFile() = default;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    ~OutFile();

    bool Create(const char* name, const char* mode); // replaces an existing file
    std::FILE* Stream() const { return file_; }
    bool Write(const void* data, std::size_t n);
    bool Good() const { return file_ && !std::ferror(file_); }

    // Flushes and closes; on any error so far removes the file. True when the
    // file is complete on disk.
    bool Finish();
    // Closes and removes the file; always false, for `return out.Fail();`.
    bool Fail();

  private:
    std::FILE* file_ = nullptr;
    std::string name_;
    int mark_ = -1;
    // The stream's buffer: glibc takes the size given with a null buffer as a
    // hint only and writes 4 KiB at a time.
    static constexpr std::size_t kBufferSize = 1 << 16;
    std::unique_ptr<char[]> buffer_;
};
