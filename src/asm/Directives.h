#pragma once

#include <cstdint>
#include <string_view>

#include "asm/StatementFill.h"
#include "common/Context.h"
#include "isa/EncodingCache.h"

namespace vantor {

// An indented statement line, from LinePos on: appends at most one record.
void ProcessStatement(Context& ctx);
// The record of an instruction whose mnemonic is at InstrTable row `row`;
// `text` is the statement's line as LineText would hold it. Inline: the line
// reader records nearly every instruction line here.
inline void AppendInstructionRecord(Context& ctx, std::string_view text, int row) {
    TStatement& r = NewStatement(ctx);
    r.Kind = 'O';
    r.Operands.assign(text, ctx.stmt.RecordTexts);
    r.InstrIndex = row;
    // Made while the text is at hand, for the address walk.
    r.Address = static_cast<int32_t>(EncodingTextHash(text, row));
    CommitStatement(ctx);
}

}  // namespace vantor
