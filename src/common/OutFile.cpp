#include "common/OutFile.h"

namespace vantor {

OutFile::~OutFile() { Close(); }

bool OutFile::Create(const std::string& path) {
    Close();
    path_ = path;
    failed_ = false;
    f_ = std::fopen(path.c_str(), "wb");
    if (f_) std::setvbuf(f_, nullptr, _IOFBF, 1 << 16);
    return f_ != nullptr;
}

bool OutFile::Close() {
    if (!f_) return false;
    const bool ok = std::fclose(f_) == 0;
    f_ = nullptr;
    if (!ok) failed_ = true;
    return ok;
}

void OutFile::WriteLine(const std::string& text) {
    Write(text.data(), text.size());
    Write("\r\n", 2);
}

void OutFile::Write(const void* data, size_t size) {
    if (!f_ || size == 0) return;
    if (std::fwrite(data, 1, size, f_) != size) failed_ = true;
}

}  // namespace vantor
