#pragma once

// Runs pass one and pass two in-process on a source text and gives access to
// the records, the section table, the ".u" lines and the error lines.

#include <memory>
#include <string>

#include "asm/PassOne.h"
#include "asm/PassTwo.h"
#include "common/Context.h"
#include "common/IniFile.h"
#include "e2e/RunTool.h"

namespace vantor::test {

class PassTwoRun {
public:
    // Source lines end with "\n"; a debugger file exists when `withDebugFile`.
    explicit PassTwoRun(const std::string& source, bool withDebugFile = false) {
        dir_.Write("t.asm", source);
        ctx.app.SourceFileName = "t.asm";
        ctx.err.EchoToStderr = false;
        ctx.app.ErrFile.Create(dir_ / "t.err");
        if (withDebugFile) ctx.app.DebugIni = std::make_unique<TQuillonIniFile>(dir_ / "t.pdpro");
        ctx.app.SourceFile.Open(dir_ / "t.asm");
        ctx.scan.LineNo = 1;
        try {
            ReadSourceLines(ctx);
            AssignAddresses(ctx);
            PassTwo(ctx);
        } catch (const RunAborted&) {
            aborted = true;
        }
    }

    // A fixture from tests/fixtures.
    static std::string Fixture(const std::string& name) {
        return TempDir::ReadBytes(std::string(VANTOR_FIXTURES) + "/" + name);
    }

    const TStatement& Symbol(const std::string& name) {
        auto it = ctx.sym.SymbolDict.find(name);
        static const TStatement kMissing{};
        return it == ctx.sym.SymbolDict.end() ? kMissing : *it->second;
    }
    // The first record of `kind` on source line `line`.
    const TStatement& Record(int32_t line, char kind) {
        for (int32_t i = 1; i < ctx.stmt.StatementCount; ++i) {
            const TStatement& r = ctx.stmt.StatementTable[i];
            if (r.SrcLine == line && r.Kind == kind) return r;
        }
        static const TStatement kMissing{};
        return kMissing;
    }
    const TSectHead& Section(int n) const { return ctx.pass2.SectionTable[n]; }
    std::string Errors() {
        ctx.app.ErrFile.Close();
        return dir_.Read("t.err");
    }
    std::string Ini(const std::string& section, const std::string& key) const {
        return ctx.app.DebugIni ? ctx.app.DebugIni->ReadString(section, key, "<none>") : "<no file>";
    }

    Context ctx;
    bool aborted = false;

private:
    TempDir dir_;
};

}  // namespace vantor::test
