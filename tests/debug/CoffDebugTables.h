#pragma once

// Builds the state that pass two leaves for the object file: sections opened
// by hand, debug tables filled by the real debug directives.

#include <string>

#include "asm/Statement.h"
#include "common/Context.h"
#include "debug/DebugRecords.h"

namespace vantor::coffreader {

class DebugTables {
public:
    explicit DebugTables(Context& ctx) : ctx_(ctx) {
        ctx_.err.EchoToStderr = false;
        StartDebugPass(ctx_);
    }

    // Opens the next section at addr; the one before it (if any) ends there.
    void Section(const std::string& name, int32_t addr) {
        auto& p2 = ctx_.pass2;
        TSectHead& prev = p2.SectionTable[p2.SectionCount];
        if (p2.SectionCount >= 2) prev.SectSize = addr - prev.PSectAdr;
        TSectHead& s = p2.SectionTable[++p2.SectionCount];
        s.sName = name;
        s.PSectAdr = s.VSectAdr = addr;
        s.Flags = 0x20;
    }
    // A debug directive line reached at address addr.
    void Directive(const std::string& text, int32_t addr) {
        TStatement r;
        r.Kind = 'D';
        r.Operands = text;
        ctx_.layout.LocCounter = addr;
        DebugDirective(ctx_, r);
    }

private:
    Context& ctx_;
};

}  // namespace vantor::coffreader
