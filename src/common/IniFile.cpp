/*
 * Parses an INI text into an ordered list of sections, each an ordered list of lines, so that a
 * save can write everything back in its old order. Reads and writes search those lists through the
 * same name comparison, and the first match wins. The typed writers all end in WriteString, which
 * changes memory only. The disk is touched again in Save, called directly or by the destructor,
 * and only after a write or an erase has set the modified flag.
 */
#include "common/IniFile.h"

#include <string_view>

#include "common/Platform.h"

namespace vantor {

namespace {

constexpr size_t kShortStringMax = 255;

// Folds only the ASCII letters, whatever the locale; bytes above 127 must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

TQuillonIniFile::TQuillonIniFile(const std::string& fileName) : fileName_(fileName) { Load(); }

TQuillonIniFile::~TQuillonIniFile() {
    try {
        // A false result is dropped here as well, so a caller who needs to know whether the save
        // worked must call Save first.
        Save();
    } catch (...) {
        // A release must not throw; the file simply stays as it was.
    }
}

void TQuillonIniFile::Load() {
    std::string text;
    if (!ReadFileBytes(fileName_, text)) return;  // an absent file gives an empty object
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline still counts; pos then passes the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        // Accepts both line endings, though Save writes CR LF throughout.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;

        const std::string trimmed = Trim(line);
        // "[ Main ]" opens section "Main", and "[]" one with an empty name.
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            sections_.push_back(Section{Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2)), true, {}});
            continue;
        }
        // Lines ahead of the first header get a section without one. FindSection skips it, so its
        // keys cannot be read, but Save still writes them.
        if (sections_.empty()) sections_.push_back(Section{"", false, {}});
        // The first "=" splits the line: "path = a=b" gives key "path" and value "a=b".
        const size_t eq = line.find('=');
        const bool comment = trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#';
        // A comment such as "; x=1" stays a plain line despite its "=", and the untrimmed text is
        // kept.
        if (eq == std::string_view::npos || comment)
            sections_.back().entries.push_back(Entry{"", std::string(line), false});
        else
            sections_.back().entries.push_back(Entry{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), true});
    }
}

TQuillonIniFile::Section* TQuillonIniFile::FindSection(const std::string& name) {
    for (Section& s : sections_)
        if (s.hasHeader && SameName(s.name, name)) return &s;
    return nullptr;
}

const TQuillonIniFile::Section* TQuillonIniFile::FindSection(const std::string& name) const {
    for (const Section& s : sections_)
        if (s.hasHeader && SameName(s.name, name)) return &s;
    return nullptr;
}

const TQuillonIniFile::Entry* TQuillonIniFile::FindEntry(const std::string& section,
                                                         const std::string& ident) const {
    // Only the first section of that name is searched; a key found solely in a later duplicate
    // counts as absent.
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    for (const Entry& e : s->entries)
        if (e.keyLine && SameName(e.key, ident)) return &e;
    return nullptr;
}

std::string TQuillonIniFile::ReadString(const std::string& section, const std::string& ident,
                                        const std::string& def) const {
    const Entry* e = FindEntry(section, ident);
    return e ? e->value : def;
}

std::string TQuillonIniFile::ReadStr(const std::string& section, const std::string& ident,
                                     const std::string& def) const {
    std::string value = ReadString(section, ident, def);
    // The cut counts bytes, not characters of a multibyte encoding.
    if (value.size() > kShortStringMax) value.resize(kShortStringMax);
    return value;
}

bool TQuillonIniFile::ReadBool(const std::string& section, const std::string& ident, bool) const {
    return ReadString(section, ident, "false") == "true";
}

void TQuillonIniFile::WriteString(const std::string& section, const std::string& ident,
                                  const std::string& value) {
    // Set even when the new value equals the old one, so such a write still causes a save.
    modified_ = true;
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, true, {}});
        // Taken after the push_back, which may move the sections and invalidate earlier pointers
        // to them.
        s = &sections_.back();
    }
    for (Entry& e : s->entries) {
        if (e.keyLine && SameName(e.key, ident)) {
            // The key keeps its place and its spelling in the file; only the value changes.
            e.value = value;
            return;
        }
    }
    // A new key goes after the section's last key or comment, before the blank
    // lines that separate it from the next section.
    auto at = s->entries.end();
    while (at != s->entries.begin() && !(at - 1)->keyLine && Trim((at - 1)->value).empty()) --at;
    s->entries.insert(at, Entry{ident, value, true});
}

void TQuillonIniFile::WriteStr(const std::string& section, const std::string& ident,
                               const std::string& value) {
    WriteString(section, ident, value);
}

void TQuillonIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
    WriteString(section, ident, std::to_string(value));
}

void TQuillonIniFile::WriteInt(const std::string& section, const std::string& ident, int32_t value) {
    WriteInteger(section, ident, value);
}

void TQuillonIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    // ReadBool matches this exact lower-case spelling.
    WriteString(section, ident, value ? "true" : "false");
}

void TQuillonIniFile::EraseSection(const std::string& section) {
    for (auto it = sections_.begin(); it != sections_.end();) {
        if (it->hasHeader && SameName(it->name, section)) {
            // Takes the section's comments along, and the loop goes on to remove later sections of
            // the same name. erase returns the next element, so nothing is skipped.
            it = sections_.erase(it);
            modified_ = true;
        } else {
            ++it;
        }
    }
}

bool TQuillonIniFile::Save() {
    if (!modified_) return true;
    std::string text;
    for (const Section& s : sections_) {
        if (s.hasHeader) text += "[" + s.name + "]\r\n";
        for (const Entry& e : s.entries) {
            text += e.keyLine ? e.key + "=" + e.value : e.value;
            text += "\r\n";
        }
    }
    if (!ReplaceFileAtomically(fileName_, text)) return false;
    // Reached only after a successful replacement; after a failure the flag stays set, and a later
    // Save or the destructor tries again.
    modified_ = false;
    return true;
}

}  // namespace vantor
