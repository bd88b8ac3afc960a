// libFuzzer entry: each input is one source file, assembled by the whole
// program (command line, passes, every output file) in a private directory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/StartUp.h"

namespace {

namespace fs = std::filesystem;

// One directory per fuzzing process, removed when the process ends.
struct PrivateDir {
    fs::path Path;
    PrivateDir() {
        std::string pattern = (fs::temp_directory_path() / "vantor-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("vantor-fuzz: mkdtemp");
            std::abort();
        }
        Path = pattern;
    }
    ~PrivateDir() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    // Every run starts from an empty directory: no ".u" or ".Rept" of an
    // earlier input may shape the next one.
    void Empty() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Path, ec)) fs::remove_all(e.path(), ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PrivateDir dir;
    dir.Empty();
    const std::string source = (dir.Path / "f.asm").string();
    {
        std::ofstream out(source, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    std::string exe = "vantor-asm", hex = "-H", list = "-L", quiet = "-R", file = source;
    char* argv[] = {exe.data(), file.data(), hex.data(), list.data(), quiet.data(), nullptr};
    const int code = vantor::RunProgram(5, argv);
    // An internal error is a fault of the assembler, never of the source.
    if (code != vantor::ExitOk && code != vantor::ExitErrors) {
        std::fprintf(stderr, "vantor-fuzz: exit code %d\n", code);
        std::abort();
    }
    return 0;
}
