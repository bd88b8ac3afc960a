#include "common/OutFile.h"

namespace vantor {

namespace {

constexpr size_t kBlockSize = 1 << 16;

}  // namespace

OutFile::~OutFile() { Close(); }

bool OutFile::Create(const std::string& path) {
    Close();
    path_ = path;
    failed_ = false;
    f_ = std::fopen(path.c_str(), "wb");
    if (!f_) return false;
    // The file does its own buffering, in blocks of the same size.
    std::setvbuf(f_, nullptr, _IONBF, 0);
    buffer_.reserve(kBlockSize);
    return true;
}

bool OutFile::Flush() {
    if (buffer_.empty()) return true;
    const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), f_) == buffer_.size();
    buffer_.clear();
    if (!ok) failed_ = true;
    return ok;
}

bool OutFile::Close() {
    if (!f_) return false;
    const bool flushed = Flush();
    const bool ok = std::fclose(f_) == 0 && flushed;
    f_ = nullptr;
    buffer_.clear();
    buffer_.shrink_to_fit();
    if (!ok) failed_ = true;
    return ok;
}

void OutFile::WriteLine(const std::string& text) {
    if (!f_) return;
    Write(text.data(), text.size());
    Write("\r\n", 2);
}

void OutFile::Write(const void* data, size_t size) {
    if (!f_ || size == 0) return;
    if (buffer_.size() + size > kBlockSize) {
        Flush();
        if (size >= kBlockSize) {
            if (std::fwrite(data, 1, size, f_) != size) failed_ = true;
            return;
        }
    }
    const char* bytes = static_cast<const char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

}  // namespace vantor
