/*
 * Small writes gather in one block that goes to the file when the next write does not fit or the
 * file closes, while a failure stays recorded until the next Create.
 */
#include "common/OutFile.h"

#include "common/Platform.h"

namespace vantor {

OutFile::~OutFile() { Close(); }

bool OutFile::Create(const std::string& path) {
    Close();
    path_ = path;
    failed_ = false;
    f_ = CreateReplacing(path);
    if (!f_) return false;
    std::setvbuf(f_, nullptr, _IONBF, 0);
    // A block left from an earlier file is reused.
    capacity_ = block_ ? kBlockSize : 0;
    used_ = 0;
    return true;
}

bool OutFile::Flush() {
    if (used_ == 0) return true;
    const bool ok = std::fwrite(block_.get(), 1, used_, f_) == used_;
    used_ = 0;
    if (!ok) failed_ = true;
    return ok;
}

bool OutFile::Close() {
    if (!f_) return false;
    const bool flushed = Flush();
    // fclose comes first in the test so that it runs even after a failed flush.
    const bool ok = std::fclose(f_) == 0 && flushed;
    f_ = nullptr;
    capacity_ = 0;
    if (!ok) failed_ = true;
    return ok;
}

void OutFile::WriteLine(const std::string& text) {
    Write(text.data(), text.size());
    Write("\r\n", 2);
}

void OutFile::WriteThrough(const void* data, size_t size) {
    if (!f_ || size == 0) return;
    Flush();
    if (size >= kBlockSize) {
        if (std::fwrite(data, 1, size, f_) != size) failed_ = true;
        return;
    }
    if (!block_) block_.reset(new char[kBlockSize]);
    // From here on Write can copy small pieces itself.
    capacity_ = kBlockSize;
    std::memcpy(block_.get(), data, size);
    used_ = size;
}

}  // namespace vantor
