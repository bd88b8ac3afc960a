#pragma once

// A tiny file system of a test's own, mounted inside its temporary folder, that can
// be made read-only or full. Mounting needs the right to (root on Linux); where it
// is missing, Mounted() is false and the test skips. Read-only folders cannot be
// made any other way for root, whom file modes do not stop.

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/RunTool.h"

namespace vantor::test {

class ScratchDevice {
public:
    explicit ScratchDevice(const TempDir& dir) : path_(dir.Path() / "dev") {
        std::filesystem::create_directory(path_);
        mounted_ = Shell("mount -t tmpfs -o size=256k,nr_inodes=64 vantor-test " + QuoteArg(path_.string()));
    }
    ~ScratchDevice() {
        if (mounted_) Shell("umount " + QuoteArg(path_.string()));
    }
    ScratchDevice(const ScratchDevice&) = delete;
    ScratchDevice& operator=(const ScratchDevice&) = delete;

    bool Mounted() const { return mounted_; }
    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    bool MakeReadOnly() { return Shell("mount -o remount,ro " + QuoteArg(path_.string())); }

    // Fills every free byte, so that the next write of any size fails.
    void Fill() const {
        std::FILE* f = std::fopen((path_ / "filler").c_str(), "wb");
        if (!f) return;
        std::setvbuf(f, nullptr, _IONBF, 0);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        while (std::fwrite("f", 1, 1, f) == 1) {
        }
        std::fclose(f);
    }

private:
    static bool Shell(const std::string& cmd) { return std::system((cmd + " 2>/dev/null").c_str()) == 0; }

    std::filesystem::path path_;
    bool mounted_ = false;
};

}  // namespace vantor::test
