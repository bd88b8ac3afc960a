#pragma once

#include <string_view>

namespace vantor {

struct Context;

// An indented statement line, from LinePos on: appends at most one record.
void ProcessStatement(Context& ctx);
// The record of an instruction whose mnemonic is at InstrTable row `row`;
// `text` is the statement's line as LineText would hold it.
void AppendInstructionRecord(Context& ctx, std::string_view text, int row);

}  // namespace vantor
