#pragma once

#include <string>
#include <string_view>

namespace vantor {

// The source file, read whole into memory and handed out line by line.
// Lines may end in CR LF or LF; a last line without a line end is still a
// line. Characters are bytes: a character's code is its byte value.
class SourceReader {
public:
    bool Open(const std::string& path);  // false when the file cannot be read
    bool IsOpen() const { return open_; }
    void Rewind() { pos_ = 0; }
    void Close();
    // Next line without its line end; false at the end of the file.
    bool ReadLine(std::string& line);
    // The same without the copy: a view into the file's text, valid until Close or Open.
    bool NextLine(std::string_view& line);
    bool AtEnd() const { return !open_ || pos_ >= text_.size(); }

private:
    std::string text_;
    size_t pos_ = 0;
    bool open_ = false;
};

}  // namespace vantor
