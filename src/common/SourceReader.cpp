#include "common/SourceReader.h"

#include <cstdio>
#include <cstring>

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
    std::string_view view;
    if (!NextLine(view)) return false;
    line.assign(view.data(), view.size());
    return true;
}

bool SourceReader::NextLine(std::string_view& line) {
    if (AtEnd()) return false;
    const char* const begin = text_.data() + pos_;
    const size_t left = text_.size() - pos_;
    const void* const lf = std::memchr(begin, '\n', left);
    size_t len = lf ? static_cast<size_t>(static_cast<const char*>(lf) - begin) : left;
    pos_ += lf ? len + 1 : len;
    if (len > 0 && begin[len - 1] == '\r') --len;
    line = std::string_view(begin, len);
    return true;
}

}  // namespace vantor
