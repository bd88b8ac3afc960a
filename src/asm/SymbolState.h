#pragma once

#include <string>
#include <unordered_map>

#include "asm/Statement.h"

namespace vantor {

struct SymbolState {
    SymbolState() { SymbolDict.reserve(20000); }
    // Name -> the record that defines it; entries are only ever added.
    std::unordered_map<std::string, TStatement*> SymbolDict;
};

struct ExprState {
    bool AddrUsed = false;
    char LastSymKind = ' ';
};

}  // namespace vantor
