#pragma once

#include <string>

namespace vantor {

// File-name helpers working on names as given (no resolving against the disk).
// The folder separator is "/", and on Windows also "\" and ":".

// The name with its extension (from the last "." after the last separator)
// replaced by `ext`, or with `ext` appended when it has none.
std::string ChangeFileExt(const std::string& name, const std::string& ext);
// The extension with its ".", or "" when the name has none.
std::string ExtractFileExt(const std::string& name);
// The folder part with its trailing separator, "" for a bare name.
std::string ExtractFilePath(const std::string& name);
// The part after the last separator.
std::string ExtractFileName(const std::string& name);
// ASCII letters upper-cased; other bytes unchanged.
std::string UpperCase(std::string s);

// Where the finished HEX file is copied, "" when nowhere: HexPath followed by the
// file part of the HEX file's name (or of HexName + ".hex" in its folder); or,
// without HexPath, HexName + ".hex" in the HEX file's folder.
std::string HexCopyTarget(const std::string& hexFile, const std::string& hexPath,
                          const std::string& hexName);

}  // namespace vantor
