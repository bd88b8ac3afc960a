#pragma once

#include "app/AppState.h"
#include "asm/LayoutState.h"
#include "asm/PassTwoState.h"
#include "asm/ScannerState.h"
#include "asm/Statement.h"
#include "asm/SymbolState.h"
#include "common/ErrorState.h"
#include "debug/CoffState.h"
#include "debug/DebugState.h"
#include "isa/EncoderState.h"
#include "output/OutputState.h"

namespace vantor {

// Everything one assembly run shares, grouped by subsystem. One object per
// run, so that runs never see each other's state.
struct Context {
    AppState app;
    ErrorState err;
    StatementState stmt;
    ScannerState scan;
    SymbolState sym;
    ExprState expr;
    LayoutState layout;
    EncoderState isa;
    PassTwoState pass2;
    DebugState dbg;
    CoffState coff;
    HexState hex;
    OutputState out;
};

// The device family: it decides which rows a mnemonic finds, and the encoding
// cache's keys hold it.
inline bool XmegaFamily(const Context& ctx) { return ctx.layout.XmegaMode || ctx.layout.UpdiMode; }

// Thrown to end a run from inside a pass once the finishing step has run
// (the tenth error); the run driver catches it.
struct RunAborted {};

}  // namespace vantor
