#include "common/SourceReader.h"

#include <cstdio>

namespace vantor {

bool SourceReader::Open(const std::string& path) {
    Close();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string text;
    // Room for the whole file at once: appending by doubling would hold up to
    // twice the source in memory while it grows.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) text.reserve(static_cast<size_t>(size));
        std::rewind(f);
    }
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return false;
    text_ = std::move(text);
    pos_ = 0;
    open_ = true;
    return true;
}

void SourceReader::Close() {
    text_.clear();
    text_.shrink_to_fit();
    pos_ = 0;
    open_ = false;
}

bool SourceReader::ReadLine(std::string& line) {
    if (AtEnd()) return false;
    size_t end = text_.find('\n', pos_);
    size_t next = end == std::string::npos ? text_.size() : end + 1;
    if (end == std::string::npos) end = text_.size();
    size_t len = end - pos_;
    if (len > 0 && text_[pos_ + len - 1] == '\r') --len;
    line.assign(text_, pos_, len);
    pos_ = next;
    return true;
}

}  // namespace vantor
