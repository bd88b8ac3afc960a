#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace vantor {

// An output file of one run. Text lines always end in CR LF, whatever the
// platform; writes to a file that is not open are skipped, so a pass may run
// on after one of its files could not be created.
class OutFile {
public:
    OutFile() = default;
    ~OutFile();
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    bool Create(const std::string& path);  // truncates; false on failure
    bool IsOpen() const { return f_ != nullptr; }
    // Closes the file; false when it was not open (or the close failed).
    bool Close();
    // True when a write or the close failed since the file was created (a full
    // disk): what it holds is not what the run wrote.
    bool Failed() const { return failed_; }

    void WriteLine(const std::string& text);
    // A write that fits into the block is a copy: the HEX and list files are
    // written a line at a time, and a library call per line costs more than the line.
    void Write(const void* data, size_t size) {
        if (size != 0 && size <= capacity_ - used_) {
            std::memcpy(block_.get() + used_, data, size);
            used_ += size;
            return;
        }
        WriteThrough(data, size);
    }
    const std::string& Path() const { return path_; }

private:
    static constexpr size_t kBlockSize = size_t{1} << 15;

    // A write that does not fit: the block goes first, then the data.
    void WriteThrough(const void* data, size_t size);
    bool Flush();

    std::FILE* f_ = nullptr;
    // The file's writes gather here and reach the file a block at a time (the
    // library's own buffer is off). Made by the first small write and left
    // uninitialised: a file written in large pieces, or not at all, touches none of it.
    std::unique_ptr<char[]> block_;
    size_t capacity_ = 0;  // kBlockSize while the file is open and the block exists, else 0
    size_t used_ = 0;
    bool failed_ = false;
    std::string path_;
};

}  // namespace vantor
