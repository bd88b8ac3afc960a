#pragma once

#include <cstdint>

#include "asm/SymbolDict.h"

namespace vantor {

struct SymbolState {
    SymbolState() { SymbolDict.reserve(20000); }
    // Name -> the record that defines it; entries are only ever added.
    TSymbolDict SymbolDict;
};

struct ExprState {
    bool AddrUsed = false;
    char LastSymKind = ' ';
    // What an evaluation read besides its text and fixed values: names not (yet)
    // defined, and the location counter ("$"). Only ever counted up.
    int64_t LookupFailures = 0;
    int64_t LocationReads = 0;
};

}  // namespace vantor
