#pragma once

#include <cstdint>
#include <cstdio>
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
    void Write(const void* data, size_t size);
    const std::string& Path() const { return path_; }

private:
    std::FILE* f_ = nullptr;
    bool failed_ = false;
    std::string path_;
};

}  // namespace vantor
