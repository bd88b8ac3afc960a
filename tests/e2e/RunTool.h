#pragma once

// Helpers for tests that need files on disk.
//
//   TempDir dir;                       // a fresh empty directory, removed with the object
//   dir.Write("a.u", "text");          // put a file into it
//   dir.Read("a.err");                 // a file's bytes ("" when absent); dir.Has("a.err")
//
//   ToolResult r = RunTool("blink.asm");                  // fixture from tests/fixtures, "-H -L -R"
//   ToolResult r = RunTool("blink.asm", {"-R"});          // other switches
//   ToolResult r = RunToolOnText("t.asm", "  NOP\n");    // a source written inline
//   r.ExitCode          0 ok, 1 errors, 2 no usable file, 3 internal error
//   r.Out(".hex")       bytes of the output named like the source with that extension
//   r.Has(".obj")       whether that output exists; r.Files holds every file by name
//   r.StdErr            what the program wrote to stderr
//
// RunTool copies the fixture (and any `extra` files, by name -> bytes) into a fresh
// temporary directory and runs the real executable VANTOR_EXE there on it, so the
// outputs land beside the copy. Directory and files live as long as the result.
// The environment variable VANTOR_EXE, when set, names another program to run instead
// (scripts/test-windows points it at a script running the Windows build under Wine);
// ExeIsWindows() says whether VANTOR_EXE_WINDOWS is set beside it.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>  // runs through the POSIX shell

namespace vantor::test {

class TempDir {
public:
    TempDir() {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (;;) {
            path_ = std::filesystem::temp_directory_path() /
                    ("vantor-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    std::string Read(const std::string& name) const { return ReadBytes(path_ / name); }

    static std::string ReadBytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path path_;
};

struct ToolResult {
    int ExitCode = -1;
    std::string StdErr;
    std::string Stem;  // the source's name without extension
    std::map<std::string, std::string> Files;  // every file in the directory after the run
    std::shared_ptr<TempDir> Dir;

    bool Has(const std::string& ext) const { return Files.count(Stem + ext) != 0; }
    std::string Out(const std::string& ext) const {
        auto it = Files.find(Stem + ext);
        return it == Files.end() ? std::string() : it->second;
    }
};

inline std::string QuoteArg(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ExePath() {
    const char* exe = std::getenv("VANTOR_EXE");
    return exe && *exe ? exe : VANTOR_EXE;
}

inline bool ExeIsWindows() { return std::getenv("VANTOR_EXE_WINDOWS") != nullptr; }

// Runs the executable in dir on `args` (as given) and collects the result.
inline ToolResult RunToolIn(std::shared_ptr<TempDir> dir, const std::string& stem,
                            const std::vector<std::string>& args) {
    // Sanitizer reports must not pass for the exit code 1 of a run with errors.
    std::string cmd = "cd " + QuoteArg(dir->Path().string()) +
                      " && ASAN_OPTIONS=exitcode=86 UBSAN_OPTIONS=halt_on_error=1:exitcode=86 " +
                      QuoteArg(ExePath());
    for (const std::string& a : args) cmd += " " + QuoteArg(a);
    const std::filesystem::path errPath = dir->Path().parent_path() / (dir->Path().filename().string() + ".stderr");
    cmd += " 2>" + QuoteArg(errPath.string()) + " </dev/null";

    ToolResult r;
    const int status = std::system(cmd.c_str());
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.StdErr = TempDir::ReadBytes(errPath);
    std::error_code ec;
    std::filesystem::remove(errPath, ec);
    r.Stem = stem;
    for (const auto& e : std::filesystem::directory_iterator(dir->Path()))
        if (e.is_regular_file()) r.Files[e.path().filename().string()] = TempDir::ReadBytes(e.path());
    r.Dir = std::move(dir);
    return r;
}

// Writes `source` as `fileName` (plus `extra` files) into a fresh directory and assembles it.
inline ToolResult RunToolOnText(const std::string& fileName, const std::string& source,
                                const std::vector<std::string>& switches = {"-H", "-L", "-R"},
                                const std::map<std::string, std::string>& extra = {}) {
    auto dir = std::make_shared<TempDir>();
    dir->Write(fileName, source);
    for (const auto& [name, bytes] : extra) dir->Write(name, bytes);
    std::vector<std::string> args{fileName};
    args.insert(args.end(), switches.begin(), switches.end());
    return RunToolIn(dir, std::filesystem::path(fileName).stem().string(), args);
}

// Like RunToolOnText on a fixture: `fixture` is a path under tests/fixtures.
inline ToolResult RunTool(const std::string& fixture,
                          const std::vector<std::string>& switches = {"-H", "-L", "-R"},
                          const std::map<std::string, std::string>& extra = {}) {
    const std::filesystem::path src = std::filesystem::path(VANTOR_FIXTURES) / fixture;
    return RunToolOnText(src.filename().string(), TempDir::ReadBytes(src), switches, extra);
}

}  // namespace vantor::test
