// Placeholder bodies until the application shell lands; delete each as it is implemented.
#include "app/RunDriver.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/IniFile.h"

namespace vantor {

void AssembleFile(Context&) {}
void FinishAssembly(Context&) {}
void AddDebugLine(Context& ctx, const std::string& text) { ctx.dbg.DebugLines.push_back(text); }
bool CopyWholeFile(const std::string&, const std::string&) { return false; }

void ReportError(Context& ctx, const std::string&) { ++ctx.err.ErrorCount; }
void ReportExpected(Context& ctx, const std::string& what) { ReportError(ctx, what + " Expected"); }
void ReportFatal(Context& ctx, const std::string& message) {
    ReportError(ctx, message);
    throw RunAborted{};
}

TQuillonIniFile::TQuillonIniFile(const std::string& fileName) : fileName_(fileName) {}
TQuillonIniFile::~TQuillonIniFile() = default;
std::string TQuillonIniFile::ReadString(const std::string&, const std::string&, const std::string& def) const { return def; }
std::string TQuillonIniFile::ReadStr(const std::string&, const std::string&, const std::string& def) const { return def; }
bool TQuillonIniFile::ReadBool(const std::string&, const std::string&, bool) const { return false; }
void TQuillonIniFile::WriteString(const std::string&, const std::string&, const std::string&) {}
void TQuillonIniFile::WriteStr(const std::string&, const std::string&, const std::string&) {}
void TQuillonIniFile::WriteInteger(const std::string&, const std::string&, int32_t) {}
void TQuillonIniFile::WriteInt(const std::string&, const std::string&, int32_t) {}
void TQuillonIniFile::WriteBool(const std::string&, const std::string&, bool) {}
void TQuillonIniFile::EraseSection(const std::string&) {}
bool TQuillonIniFile::Save() { return true; }

}  // namespace vantor
