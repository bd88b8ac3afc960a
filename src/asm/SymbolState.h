#pragma once

#include <cstdint>

#include "asm/SymbolDict.h"

namespace vantor {

struct SymbolState {
    // Room for a small program's names; the table doubles as it fills, so a short
    // run does not touch a megabyte of slots.
    SymbolState() { SymbolDict.reserve(1024); }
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
