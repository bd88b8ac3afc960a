#include "common/Platform.h"

#include <algorithm>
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
#include <sys/mman.h>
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
void* ReserveRegion(std::size_t bytes, std::size_t) {
    // Committed pages are zero-filled on first touch; huge pages would need a privilege.
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ReleaseRegion(void* base, std::size_t, std::size_t) {
    if (base) VirtualFree(base, 0, MEM_RELEASE);
}
#else
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

struct RegionLayout {
    std::size_t SmallBytes;  // on small pages, in whole pages (munmap takes whole pages)
    // All of it: the small part, then whole huge pages (a partial one would get small pages).
    std::size_t Span;
};

RegionLayout LayOutRegion(std::size_t bytes, std::size_t smallBytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    bytes = RoundUp(bytes, page);
    smallBytes = std::min(RoundUp(smallBytes, page), bytes);
    return {smallBytes, smallBytes + RoundUp(bytes - smallBytes, kHugePage)};
}

}  // namespace

void* ReserveRegion(std::size_t bytes, std::size_t smallBytes) {
    const RegionLayout layout = LayOutRegion(bytes, smallBytes);
    // Over-reserve so that the huge-page part can start on a huge-page boundary,
    // then give back the slack at both ends.
    const std::size_t span = layout.Span + kHugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t boundary = (start + layout.SmallBytes + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t base = boundary - layout.SmallBytes;
    if (base > start) munmap(raw, base - start);
    const std::uintptr_t end = base + layout.Span;
    if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
#ifdef MADV_HUGEPAGE
    if (layout.Span > layout.SmallBytes)
        madvise(reinterpret_cast<void*>(boundary), layout.Span - layout.SmallBytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(base);
}

void ReleaseRegion(void* base, std::size_t bytes, std::size_t smallBytes) {
    if (base) munmap(base, LayOutRegion(bytes, smallBytes).Span);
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
