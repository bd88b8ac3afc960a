/*
 * Splits file names purely as text: two index helpers find where the file part and the extension
 * begin, and the public functions cut there, so folder plus file part always gives back the whole
 * name.
 */
#include "app/FileNames.h"

namespace vantor {

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "/\\:";
#else
constexpr const char* kSeparators = "/";
#endif

// Index just after the last separator (0 for a bare name).
size_t NameStart(const std::string& name) {
    const size_t sep = name.find_last_of(kSeparators);
    return sep == std::string::npos ? 0 : sep + 1;
}

size_t ExtStart(const std::string& name) {
    const size_t dot = name.rfind('.');
    // A dot before the file part belongs to a folder: in "a.b/c" the dot is at 1 and the name
    // starts at 4, so there is no extension.
    return dot == std::string::npos || dot < NameStart(name) ? name.size() : dot;
}

}  // namespace

std::string ChangeFileExt(const std::string& name, const std::string& ext) {
    return name.substr(0, ExtStart(name)) + ext;
}

std::string ExtractFileExt(const std::string& name) { return name.substr(ExtStart(name)); }

std::string ExtractFilePath(const std::string& name) { return name.substr(0, NameStart(name)); }

std::string ExtractFileName(const std::string& name) { return name.substr(NameStart(name)); }

std::string UpperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string HexCopyTarget(const std::string& hexFile, const std::string& hexPath,
                          const std::string& hexName) {
    const std::string renamed = ExtractFilePath(hexFile) + hexName + ".hex";
    // HexPath is joined as it stands, so it must end in a separator: "p/a.hex" with "out/" and "b"
    // gives "out/b.hex".
    if (!hexPath.empty()) return hexPath + ExtractFileName(hexName.empty() ? hexFile : renamed);
    if (!hexName.empty()) return renamed;
    return "";
}

}  // namespace vantor
