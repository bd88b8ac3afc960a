/*
 * Hands out entries of the bounded debug tables, collects long names in the string table and
 * writes numbers and text into auxiliary bytes. A caller gets a pointer to a fresh entry and fills
 * it in; the pointer holds only until the same table grows again. Each table has its own "full"
 * flag, so an error about one does not silence the others.
 */
#include "debug/DebugTables.h"

#include "common/Context.h"
#include "common/Errout.h"

namespace vantor {

// Text that would pass the 18 bytes is cut off, and no closing 0 is written.
void TSymbTable::CopyString(int pAtPos, const std::string& pString) {
    for (size_t i = 0; i < pString.size(); ++i) {
        const size_t at = static_cast<size_t>(pAtPos) + i;
        if (pAtPos < 0 || at >= AuxData.size()) break;
        AuxData[at] = static_cast<uint8_t>(pString[i]);
    }
}

// One error line per table and run is enough: every later entry would repeat it
// and only bring the run nearer to its error limit.
static void RefuseOnce(Context& ctx, bool& refused, const std::string& message) {
    if (refused) return;
    refused = true;
    ReportError(ctx, message);
}

// The count is also the index of the newest entry: the first call raises it from 0 to 1, grows the
// table to two elements and returns element 1.
template <typename Entry, typename Count>
static Entry* NextEntry(std::vector<Entry>& table, Count& count, int capacity) {
    if (count >= capacity) return nullptr;
    ++count;
    if (table.size() <= count) table.resize(count + 1u);
    table[count] = Entry{};
    return &table[count];
}

TSymbTable* NewFunctionSymbol(Context& ctx) {
    DebugState& d = ctx.dbg;
    TSymbTable* e = NextEntry(d.FunctionSymbols, d.FunctionSymbolCount, DebugState::FunctionSymbolCapacity);
    if (!e) RefuseOnce(ctx, d.FunctionSymbolsFull, "too many function debug symbols (at most 4000)");
    return e;
}

TSymbTable* NewDataSymbol(Context& ctx) {
    DebugState& d = ctx.dbg;
    TSymbTable* e = NextEntry(d.DataSymbols, d.DataSymbolCount, DebugState::DataSymbolCapacity);
    if (!e) RefuseOnce(ctx, d.DataSymbolsFull, "too many data debug symbols (at most 4000)");
    return e;
}

TLineNumber* NewLineNumber(Context& ctx) {
    DebugState& d = ctx.dbg;
    TLineNumber* e = NextEntry(d.LineNumbers, d.LineNumberCount, DebugState::LineNumberCapacity);
    if (!e) RefuseOnce(ctx, d.LineNumbersFull, "too many debug line numbers (at most 32000)");
    return e;
}

int32_t AppendStringTable(Context& ctx, const std::string& name) {
    DebugState& d = ctx.dbg;
    // The capacity covers names and their closing 0 bytes, not the 4-byte length field.
    const size_t used = static_cast<size_t>(d.StringTableLen) - 4;
    if (used + name.size() + 1 > static_cast<size_t>(DebugState::StringTableCapacity)) {
        RefuseOnce(ctx, d.StringTableFull, "too many debug names (string table holds 20000 bytes)");
        return -1;
    }
    const int32_t offset = d.StringTableLen;
    // Matters for the first name only, where it creates bytes 0-3; afterwards the size already
    // equals the offset. "Main" then takes 4 to 8 and the next name starts at 9.
    d.StringTable.resize(static_cast<size_t>(offset));
    d.StringTable.insert(d.StringTable.end(), name.begin(), name.end());
    d.StringTable.push_back(0);
    d.StringTableLen += static_cast<int32_t>(name.size()) + 1;
    return offset;
}

void PutAux16(TAuxData& aux, int pos, uint32_t value) {
    aux[pos] = static_cast<uint8_t>(value);
    aux[pos + 1] = static_cast<uint8_t>(value >> 8);
}

// The low half goes first: $12345678 at position 4 becomes 78 56 34 12. Positions are not checked,
// so pos + 3 must stay below 18.
void PutAux32(TAuxData& aux, int pos, uint32_t value) {
    PutAux16(aux, pos, value);
    PutAux16(aux, pos + 2, value >> 16);
}

}  // namespace vantor
