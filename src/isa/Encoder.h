#pragma once

#include <cstdint>
#include <string_view>

#include "isa/EncodingCache.h"

namespace vantor {

struct Context;
struct TStatement;

// Encodes one instruction from the scanner's line (LineText holds the
// mnemonic, possibly after blanks, then the operands; LinePos stands on or
// before the mnemonic). Walks the rows of the mnemonic from InstrIndex (below
// 1: looked up) and their operand patterns; the first pattern that matches in
// full gives Value (code bits; a 4-byte instruction has its first word in
// bits 31..16), Extra and Size. On failure Value and Extra are unchanged and
// Size is that of the last pattern tried. Reports nothing. LineText loses its
// mnemonic. ctx.expr.AddrUsed is never cleared here: callers clear it before
// and read it after to learn whether an operand used an address.
bool EncodeInstruction(Context& ctx, int64_t& Value, int32_t& Extra, int32_t& Size, int32_t InstrIndex);
// EncodeInstruction with `text` as the line (SetLine and SkipBlanks first), to the same end.
// A 0 must follow the text (a record's text, a string's), and the text must
// not lie in LineText.
bool EncodeInstructionText(Context& ctx, std::string_view text, int64_t& Value, int32_t& Extra, int32_t& Size,
                           int32_t InstrIndex);

// Encodes an 'O' record, for the address walk and for pass two alike:
// prepares the scanner on r.Operands (SetLine, SkipBlanks; callers need not),
// then EncodeInstruction from row r.InstrIndex into the record. When that
// fails and the record's text, without its surrounding blanks, is the
// mnemonic of the row before or after (a bare LPM or ELPM, which the lookup
// finds as its operand form), ctx.expr.AddrUsed is cleared, r.InstrIndex
// moves to that row (and stays there) and the record is encoded once more.
// The record afterwards:
//   Value, Extra  the encoding on success; unchanged on failure
//   Size          2 or 4 on success; on failure that of the last pattern tried
//   InstrIndex    the row the last attempt started from
//   Operands      cleared on success unless AddrUsed is set (an operand used an
//                 address, so pass two must encode it again); kept on failure.
//                 Pass two clears it on any success itself.
// Callers clear ctx.expr.AddrUsed before the call and may read it after.
// Returns whether an encoding succeeded; no error is reported here.
// In pass one a text met before is replayed from ctx.isa.Cache when its
// encoding read nothing but the text, the row and the device family: the
// record and the context end as the encoding left them.
bool EncodeStatement(Context& ctx, TStatement& r);
// The same given EncodingTextHash of r's text and row is inline in EncodeHit.h.
// EncodeStatement without the cache and with r.Operands left as they are,
// whatever the outcome: for a walk that encodes a record only to look.
bool EncodeKeepingText(Context& ctx, TStatement& r);

// The successful encoding of record r just made from a text of `textLength`
// characters, as ReplayEncoding takes it; `evaluated` tells whether an operand
// was evaluated. False when a number does not fit its small fields.
bool RecordEncoding(const Context& ctx, const TStatement& r, size_t textLength, bool evaluated, TCachedEncoding& e);
// Leaves record r (its text still in Operands) and the scanner as the
// successful encoding that `e` describes left them; the mnemonic and the
// scanner's text only as EncodedMnemonic and EncodedOperandText give them.
void ReplayEncoding(Context& ctx, TStatement& r, const TCachedEncoding& e);
// The mnemonic and the scanner's text (its operands) as the last
// encoding left them, until the scanner is set on another line.
std::string_view EncodedMnemonic(const Context& ctx);
std::string_view EncodedOperandText(const Context& ctx);

}  // namespace vantor
