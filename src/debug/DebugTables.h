#pragma once

#include <cstdint>
#include <string>

#include "debug/DebugState.h"

namespace vantor {

struct Context;

// The next entry of FunctionSymbols, DataSymbols or LineNumbers, cleared.
// nullptr once the table is full: the first refusal writes an error line,
// later ones only drop the entry.
TSymbTable* NewFunctionSymbol(Context& ctx);
TSymbTable* NewDataSymbol(Context& ctx);
TLineNumber* NewLineNumber(Context& ctx);

// Appends a name to StringTable and gives its offset; -1 (after an error line
// on the first refusal) when the names would pass the table's room.
int32_t AppendStringTable(Context& ctx, const std::string& name);

// Little-endian numbers inside an auxiliary entry.
void PutAux16(TAuxData& aux, int pos, uint32_t value);
void PutAux32(TAuxData& aux, int pos, uint32_t value);

}  // namespace vantor
