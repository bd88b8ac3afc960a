#pragma once

#include <cstddef>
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

// Writes `bytes` as the file `path`: first into a temporary file beside it,
// then renamed over it, so a failed write leaves the old file whole.
// False when the file could not be written.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes);

// A huge page costs about what a dozen small-page faults cost (the system
// clears it whole), but it adds all of its 2 MiB to the run's memory: a
// buffer takes one only when it fills at least a quarter of it.
constexpr std::size_t kHugePageWorthBytes = std::size_t{512} << 10;

// Address space for one of the run's large tables: `bytes` reserved in one piece,
// zero-filled and backed by memory only where written, so a table can grow in
// place without moving and a small run pays for the pages it touches only.
// Beyond the first `smallBytes` the system is asked for huge pages where it has
// them: on virtual machines a 4 KiB page fault costs microseconds, and a large
// run would otherwise spend a third of its time faulting its tables in.
// Returns nullptr when the space cannot be reserved.
void* ReserveRegion(std::size_t bytes, std::size_t smallBytes);
// Gives back a region, named by the arguments it was reserved with.
void ReleaseRegion(void* base, std::size_t bytes, std::size_t smallBytes);

}  // namespace vantor
