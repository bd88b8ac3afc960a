#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// An INI file held in memory: loaded when created, section and key names
// compared without regard to case, written back on release only when
// something was written. Comment and blank lines survive the rewrite; blanks
// around keys and values do not. The rewrite replaces the file in one step,
// so a failed save leaves the old file whole.
class TQuillonIniFile {
public:
    explicit TQuillonIniFile(const std::string& fileName);
    ~TQuillonIniFile();
    TQuillonIniFile(const TQuillonIniFile&) = delete;
    TQuillonIniFile& operator=(const TQuillonIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }
    bool Modified() const { return modified_; }

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const;
    // Like ReadString, cut to 255 characters.
    std::string ReadStr(const std::string& section, const std::string& ident,
                        const std::string& def) const;
    // True exactly when the value is "true"; a missing key reads as false.
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;

    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteStr(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
    void WriteInt(const std::string& section, const std::string& ident, int32_t value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    void EraseSection(const std::string& section);

    // Writes the file now when modified; false when that failed.
    bool Save();

private:
    struct Entry {
        std::string key, value;
        bool keyLine = true;  // false: a comment or blank line kept in `value`
    };
    struct Section {
        std::string name;
        bool hasHeader = true;  // false only for lines before the first section
        std::vector<Entry> entries;
    };
    void Load();
    const Entry* FindEntry(const std::string& section, const std::string& ident) const;
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;

    std::string fileName_;
    std::vector<Section> sections_;
    bool modified_ = false;
};

}  // namespace vantor
