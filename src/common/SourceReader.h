#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vantor {

// The source file, handed out line by line. It is read through a window of
// 64 KiB that slides over the file (a large source is never held whole), and
// the window grows for a line longer than itself. Lines may end in CR LF or LF;
// a last line without a line end is still a line. Characters are bytes: a
// character's code is its byte value.
class SourceReader {
public:
    SourceReader() = default;
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;
    ~SourceReader() { Close(); }

    bool Open(const std::string& path);  // false when the file cannot be read
    bool IsOpen() const { return file_ != nullptr; }
    void Close();
    // Next line without its line end; false at the end of the file.
    bool ReadLine(std::string& line);
    // The same without the copy: a view into the window, valid until the next
    // read, Close or Open.
    bool NextLine(std::string_view& line);
    // True when a read failed after the file was opened: the lines stop there.
    bool Failed() const { return failed_; }

private:
    // Moves the unread rest to the window's start and reads more after it;
    // false when nothing more could be read.
    bool Fill();

    std::FILE* file_ = nullptr;
    // Left uninitialised: a short file touches only the pages its bytes fill.
    std::unique_ptr<char[]> window_;
    size_t windowSize_ = 0;
    size_t pos_ = 0, end_ = 0;  // the unread part of the window
    bool eof_ = false;
    bool failed_ = false;
};

}  // namespace vantor
