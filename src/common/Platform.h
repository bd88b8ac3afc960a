#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vantor {

// The few services that differ between operating systems, kept here so the
// rest of the assembler stays portable.

struct LocalDateTime {
    int Year = 0, Month = 0, Day = 0;  // month and day counted from 1
    int Hour = 0, Minute = 0, Second = 0;
};

// The local date and time now.
LocalDateTime LocalNow();

// The error beep of a run that counted errors: a bell on stderr when stderr
// is a terminal, nothing otherwise (a bell in a captured log is noise).
void ErrorBeep();

// True when stderr is an interactive terminal.
bool StderrIsTerminal();

// A file name as the program holds it, 8-bit (on Windows in the system's ANSI code
// page, as the command line and the C library's file functions take it), as a path
// for std::filesystem, and back. std::filesystem's own conversions would read the
// bytes in another encoding on Windows.
std::filesystem::path NativePath(const std::string& name);
std::string NarrowName(const std::filesystem::path& path);

// Makes `dir` the current directory; false when that failed.
bool ChangeDirectory(const std::string& dir);
std::string CurrentDirectory();

// Reads the whole file into `bytes`; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Opens `path` for writing from its start, like fopen(path, "wb"). An old
// file there that this user alone owns and may write is removed first and
// the new one gets its permissions: a file system that guards rewrites in
// place (flushing at the close of a file that was cut to nothing) then has
// nothing to guard. Null when the file cannot be opened.
std::FILE* CreateReplacing(const std::string& path);

// Writes `bytes` as the file `path`: first into a temporary file beside it,
// then renamed over it, so a failed write leaves the old file whole.
// False when the file could not be written.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes);

// A block this large gets a region of its own (below): its untouched pages
// cost nothing, and it goes back to the system whole when freed.
constexpr std::size_t kRegionWorthBytes = std::size_t{512} << 10;

// Address space for one of the run's large tables: `bytes` reserved in one piece,
// zero-filled and backed by memory only where written, so a table can grow in
// place without moving and a small run pays for the pages it touches only.
// Small pages on purpose: on virtual machines that hand freed memory back to
// the host, a huge page is cleared twice (by the host and by the guest) and a
// short run loses more than the page faults it saves.
// Returns nullptr when the space cannot be reserved.
void* ReserveRegion(std::size_t bytes);
// Gives back a region, named by the arguments it was reserved with.
void ReleaseRegion(void* base, std::size_t bytes);
// Backs bytes `from` to `to` of a region with memory at once (whole pages
// around them): one system call instead of a page fault per page for a part
// the run will surely write. Does nothing where the system cannot do it.
void PrefaultRegion(void* base, std::size_t from, std::size_t to);

}  // namespace vantor
