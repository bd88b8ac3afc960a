#include "common/SourceReader.h"

#include <cstring>

namespace vantor {

namespace {

// The size of an open file, leaving it at its start; 0 when it cannot be told.
size_t MeasureFile(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file);
    std::rewind(file);
    return size > 0 ? static_cast<size_t>(size) : 0;
}

}  // namespace

bool SourceReader::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    fileSize_ = MeasureFile(file_);
    path_ = path;
    linesOut_ = 0;
    if (path != countedPath_ || fileSize_ != countedSize_) countedLines_ = -1;
    if (!window_) {
        windowSize_ = size_t{1} << 16;
        window_.reset(new char[windowSize_ + 1 + kWordRoom]);
    }
    // A file that opens but cannot be read (a folder) fails here, not midway.
    Fill();
    if (failed_) {
        Close();
        return false;
    }
    return true;
}

void SourceReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    pos_ = end_ = 0;
    fileSize_ = 0;
    eof_ = failed_ = false;
}

bool SourceReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(window_.get(), window_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == windowSize_) {
        std::unique_ptr<char[]> wider(new char[2 * windowSize_ + 1 + kWordRoom]);
        std::memcpy(wider.get(), window_.get(), end_);
        window_ = std::move(wider);
        windowSize_ *= 2;
    }
    const size_t n = std::fread(window_.get() + end_, 1, windowSize_ - end_, file_);
    end_ += n;
    window_[end_] = '\n';  // the stop byte after the last line
    std::memset(&window_[end_ + 1], 0, kWordRoom);  // read only to be cut off
    if (n == 0) {
        eof_ = true;
        failed_ = std::ferror(file_) != 0;
    }
    return n > 0;
}

void SourceReader::RememberLineCount() {
    countedPath_ = path_;
    countedSize_ = fileSize_;
    countedLines_ = linesOut_;
}

bool SourceReader::ReadLine(std::string& line) {
    std::string_view view;
    if (!NextLine(view)) return false;
    line.assign(view.data(), view.size());
    return true;
}

bool SourceReader::NextLineAfter(std::string_view& line) {
    if (!file_) return false;
    const void* lf = nullptr;
    do {
        const size_t searched = end_ - pos_;  // bytes already known to hold no line end
        if (!Fill()) break;
        lf = std::memchr(window_.get() + pos_ + searched, '\n', end_ - pos_ - searched);
    } while (!lf);
    const size_t left = end_ - pos_;
    if (!lf && left == 0) {
        if (!failed_) RememberLineCount();
        return false;
    }
    line = CutLine(lf ? static_cast<size_t>(static_cast<const char*>(lf) - (window_.get() + pos_)) : left, lf != nullptr);
    return true;
}

}  // namespace vantor
