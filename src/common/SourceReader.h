#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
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
    // The file's size in bytes as found by Open; 0 when it could not be told.
    // Only a hint for sizing tables: the lines are what counts.
    size_t FileSize() const { return fileSize_; }
    void Close();
    // Next line without its line end; false at the end of the file.
    bool ReadLine(std::string& line);
    // The same without the copy: a view into the window, valid until the next
    // read, Close or Open. Inline for a line that is whole in the window, the
    // case of nearly every line; the rest goes to NextLineAfter. The byte
    // after the view is always '\n' or '\r' (its line end, or the stop byte
    // after the window's data), so a scan of the line may stop on those
    // without checking its length.
    bool NextLine(std::string_view& line) {
        if (file_) {
            const char* const begin = window_.get() + pos_;
            const void* const lf = std::memchr(begin, '\n', end_ - pos_);
            if (lf) {
                line = CutLine(static_cast<size_t>(static_cast<const char*>(lf) - begin), true);
                return true;
            }
        }
        return NextLineAfter(line);
    }
    // For a caller that finds a line's end itself: the unread bytes of the
    // window, which it may change in place, and their end, where the stop
    // byte '\n' follows them. Any 8 bytes from an unread byte on may be read:
    // kWordRoom bytes follow the stop byte. Null when no file is open.
    // SkipLine(n) then steps over the n bytes of a line and its line end,
    // counting the line.
    char* Unread() { return file_ ? window_.get() + pos_ : nullptr; }
    const char* UnreadEnd() const { return window_.get() + end_; }
    void SkipLine(size_t n) {
        pos_ += n;
        ++linesOut_;
    }
    // True when a read failed after the file was opened: the lines stop there.
    bool Failed() const { return failed_; }
    // The number of lines of the open file when an earlier read of it, under the
    // same path and with the same size, went to its end; -1 when none did. A
    // later pass that only needs the lines' count then need not read them again.
    int64_t KnownLineCount() const { return file_ ? countedLines_ : -1; }

private:
    // Moves the unread rest to the window's start and reads more after it;
    // false when nothing more could be read.
    bool Fill();
    // NextLine when the unread part of the window holds no line end.
    bool NextLineAfter(std::string_view& line);
    // At the file's end: its lines are now known.
    void RememberLineCount();
    // The next `len` unread bytes as the line, stepping over its line end.
    std::string_view CutLine(size_t len, bool lineEnd) {
        const char* const begin = window_.get() + pos_;
        pos_ += lineEnd ? len + 1 : len;
        ++linesOut_;
        if (len > 0 && begin[len - 1] == '\r') --len;
        return {begin, len};
    }

    // The bytes after the stop byte, for a word read at the last unread byte.
    static constexpr size_t kWordRoom = 7;

    std::FILE* file_ = nullptr;
    // Left uninitialised: a short file touches only the pages its bytes fill.
    // Longer than windowSize_ by the stop byte after the data and kWordRoom.
    std::unique_ptr<char[]> window_;
    size_t windowSize_ = 0;
    size_t fileSize_ = 0;
    size_t pos_ = 0, end_ = 0;  // the unread part of the window
    bool eof_ = false;
    bool failed_ = false;
    std::string path_;
    int64_t linesOut_ = 0;  // handed out since the file was opened
    // What the last read to the end found: the file's path and size, and its lines.
    std::string countedPath_;
    size_t countedSize_ = 0;
    int64_t countedLines_ = -1;
};

}  // namespace vantor
