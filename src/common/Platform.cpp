#include "common/Platform.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>
#define VANTOR_ISATTY _isatty
#define VANTOR_FILENO _fileno
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define VANTOR_ISATTY isatty
#define VANTOR_FILENO fileno
#endif

namespace fs = std::filesystem;

namespace vantor {

LocalDateTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    LocalDateTime t;
    t.Year = tm.tm_year + 1900;
    t.Month = tm.tm_mon + 1;
    t.Day = tm.tm_mday;
    t.Hour = tm.tm_hour;
    t.Minute = tm.tm_min;
    t.Second = tm.tm_sec;
    return t;
}

bool StderrIsTerminal() { return VANTOR_ISATTY(VANTOR_FILENO(stderr)) != 0; }

void ErrorBeep() {
    if (!StderrIsTerminal()) return;
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

#ifdef _WIN32
fs::path NativePath(const std::string& name) {
    const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
    return fs::path(wide);
}

std::string NarrowName(const fs::path& path) {
    const std::wstring& wide = path.native();
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string name(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), name.data(), n, nullptr,
                        nullptr);
    return name;
}
#else
fs::path NativePath(const std::string& name) { return fs::path(name); }

std::string NarrowName(const fs::path& path) { return path.string(); }
#endif

bool ChangeDirectory(const std::string& dir) {
    std::error_code ec;
    fs::current_path(NativePath(dir), ec);
    return !ec;
}

std::string CurrentDirectory() {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? std::string() : NarrowName(p);
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

#ifdef _WIN32
void* ReserveRegion(std::size_t bytes) {
    // Committed pages are zero-filled on first touch.
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ReleaseRegion(void* base, std::size_t) {
    if (base) VirtualFree(base, 0, MEM_RELEASE);
}

void PrefaultRegion(void*, std::size_t, std::size_t) {}
#else
void* ReserveRegion(std::size_t bytes) {
    void* const base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
}

void ReleaseRegion(void* base, std::size_t bytes) {
    if (base) munmap(base, bytes);
}

void PrefaultRegion(void* base, std::size_t from, std::size_t to) {
    // Linux 5.14 and later; an older kernel refuses it and the pages fault in as used.
    constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, missing from older headers
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    from = from / page * page;
    to = (to + page - 1) / page * page;
    if (base && to > from) madvise(static_cast<char*>(base) + from, to - from, kPopulateWrite);
}
#endif

#ifdef _WIN32
// Removing a file that another program holds open leaves its name taken until
// that program lets go; a rewrite in place is the safe way here.
std::FILE* CreateReplacing(const std::string& path) { return std::fopen(path.c_str(), "wb"); }
#else
std::FILE* CreateReplacing(const std::string& path) {
    struct stat old {};
    // A link, a file with other names, another user's file or one we may not
    // write is rewritten in place, as before: removing it would change more
    // than its bytes. So is an empty file, whose rewrite costs nothing extra.
    if (lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1 || old.st_size == 0 ||
        old.st_uid != geteuid() || access(path.c_str(), W_OK) != 0 || unlink(path.c_str()) != 0) {
        return std::fopen(path.c_str(), "wb");
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::fopen(path.c_str(), "wb");  // made again meanwhile: write over it
    fchmod(fd, old.st_mode & 0777);  // a write would have dropped set-user-ID and the like
    std::FILE* const f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
}
#endif

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp~";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) {
        fs::rename(NativePath(temp), NativePath(path), ec);  // replaces the old file in one step
        ok = !ec;
    }
    if (!ok) fs::remove(NativePath(temp), ec);
    return ok;
}

}  // namespace vantor
