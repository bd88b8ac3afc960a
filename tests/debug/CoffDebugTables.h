#pragma once

// Fills the debug tables and the section table by hand, in the shape that pass
// two and the debug directives leave them, for object-file tests.

#include <string>

#include "common/Context.h"
#include "debug/CoffBytes.h"

namespace vantor::coffreader {

class DebugTables {
public:
    explicit DebugTables(Context& ctx) : ctx_(ctx) {}

    // Opens section n; the one before it (if any) gets the size from its start to addr.
    void Section(const std::string& name, int32_t addr) {
        auto& p2 = ctx_.pass2;
        if (p2.SectionCount >= 2) p2.SectionTable[p2.SectionCount].SectSize = addr - p2.SectionTable[p2.SectionCount].PSectAdr;
        TSectHead& s = p2.SectionTable[++p2.SectionCount];
        s.sName = name;
        s.PSectAdr = s.VSectAdr = addr;
        s.Flags = 0x20;
    }
    void File(const std::string& name) {
        TSymbTable& e = NewFunctionSymbol();
        e.sName = ".file";
        e.SectNr = -2;
        e.StorClass = 103;
        e.AuxEnt = 1;
        e.Val = 1;
        e.CopyString(0, name);
    }
    void Func(const std::string& name, uint16_t type, int32_t addr) {
        funcLines_ = 0;
        TSymbTable& e = NewFunctionSymbol();
        const int f = ctx_.dbg.FunctionSymbolCount;
        e.sOffset = AddString(name);
        e.Val = addr;
        e.SectNr = ctx_.pass2.SectionCount;
        e.TypeSpec = type;
        e.StorClass = 2;
        e.AuxEnt = 1;
        const int k = NewLine(0, 2 * (f - 1));
        AuxSet(e.AuxData, 8, 4, static_cast<uint32_t>((k - 1) * 6));
        endIndex_ = 2 * (f + 2);
        AuxSet(e.AuxData, 12, 4, static_cast<uint32_t>(endIndex_));
    }
    void Block(uint16_t line, int32_t addr) {
        TSymbTable& e = Debug(".bf", addr);
        AuxSet(e.AuxData, 4, 2, line);
        AuxSet(e.AuxData, 12, 4, static_cast<uint32_t>(endIndex_));
        baseLine_ = static_cast<uint16_t>(line - 1);
    }
    void LineAt(uint16_t line, int32_t addr) {
        NewLine(static_cast<uint16_t>(line - baseLine_), addr);
        ++funcLines_;
    }
    void EndFunc(uint16_t line, int32_t addr) {
        TSymbTable& e = Debug(".ef", addr);
        AuxSet(e.AuxData, 4, 2, line);
        auto& syms = ctx_.dbg.FunctionSymbols;
        const int i = ctx_.dbg.FunctionSymbolCount;
        AuxSet(syms[i - 2].AuxData, 4, 4, static_cast<uint32_t>(addr - syms[i - 1].Val));
        AuxSet(syms[i - 1].AuxData, 6, 2, funcLines_);
    }
    void Sym(const std::string& name, int32_t value, uint16_t type, uint8_t storClass, uint8_t width) {
        ctx_.dbg.DataSymbols.emplace_back();
        TSymbTable& e = ctx_.dbg.DataSymbols[++ctx_.dbg.DataSymbolCount];
        if (name.size() <= 8) e.sName = name;
        else e.sOffset = AddString(name);
        e.Val = value;
        e.SectNr = 1;
        e.TypeSpec = type;
        e.StorClass = storClass;
        e.AuxEnt = type == 20 ? 0 : 1;
        e.AuxData[4] = width;
    }

private:
    TSymbTable& NewFunctionSymbol() {
        ctx_.dbg.FunctionSymbols.emplace_back();
        return ctx_.dbg.FunctionSymbols[++ctx_.dbg.FunctionSymbolCount];
    }
    TSymbTable& Debug(const std::string& name, int32_t addr) {
        TSymbTable& e = NewFunctionSymbol();
        e.sName = name;
        e.Val = addr;
        e.SectNr = ctx_.pass2.SectionCount;
        e.StorClass = 101;
        e.AuxEnt = 1;
        return e;
    }
    int NewLine(uint16_t num, int32_t addr) {
        ctx_.dbg.LineNumbers.push_back({addr, num});
        return ++ctx_.dbg.LineNumberCount;
    }
    int32_t AddString(const std::string& name) {
        auto& d = ctx_.dbg;
        const int32_t offset = d.StringTableLen;
        d.StringTable.resize(static_cast<size_t>(offset));
        d.StringTable.insert(d.StringTable.end(), name.begin(), name.end());
        d.StringTable.push_back(0);
        d.StringTableLen += static_cast<int32_t>(name.size()) + 1;
        return offset;
    }

    Context& ctx_;
    int32_t endIndex_ = 0;
    uint16_t funcLines_ = 0;
    uint16_t baseLine_ = 0;
};

}  // namespace vantor::coffreader
