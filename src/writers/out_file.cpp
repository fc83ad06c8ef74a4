#include "writers/out_file.h"

#include "host/unfinished_files.h"

#include <new>

OutFile::~OutFile() {
    if (file_) Fail();
}

bool OutFile::Create(const char* name, const char* mode) {
    if (!name || !*name) return false;
    if (!buffer_) buffer_.reset(new (std::nothrow) char[kBufferSize]);
    if (!buffer_) return false;
    // Marked before it exists: no moment where it is there and unmarked.
    mark_ = host::UnfinishedFile(name);
    file_ = std::fopen(name, mode);
    if (!file_) {
        host::FinishedFile(mark_);
        mark_ = -1;
        return false;
    }
    name_ = name;
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
    return true;
}

bool OutFile::Write(const void* data, std::size_t n) {
    return file_ && std::fwrite(data, 1, n, file_) == n;
}

bool OutFile::Finish() {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) std::remove(name_.c_str());
    host::FinishedFile(mark_);
    mark_ = -1;
    return ok;
}

bool OutFile::Fail() {
    if (!file_) return false;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(name_.c_str());
    host::FinishedFile(mark_);
    mark_ = -1;
    return false;
}
