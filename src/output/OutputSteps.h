#pragma once
// The pieces of the output pass: writing bytes into the HEX file and the
// image buffer, the code bytes of one statement, and binary includes.

#include <cstdint>
#include <string>

namespace vantor {

struct Context;
struct TStatement;

// One byte to the HEX writer and the image buffer; after a gap that follows an
// odd address (outside byte mode) the buffer gets a 0 byte first.
void EmitByte(Context& ctx, int32_t address, uint8_t byte);
// EmitByte at CurAddr, then CurAddr moves on, wrapping like the 32-bit counter.
void EmitNextByte(Context& ctx, uint8_t byte);
// EmitNextByte for each of `count` bytes.
void EmitBytes(Context& ctx, const uint8_t* bytes, int32_t count);
// Reserves the image buffer's full capacity at once for a large program: it
// then never moves, and it takes huge pages. A small one grows on the heap.
// Called before the output pass resets the location counter.
void ReserveImage(Context& ctx);
// Moves the image position (".STARTCODE"); a position outside the buffer is refused.
void SetImagePosition(Context& ctx, int64_t position);

// Writes the bytes of a code or data record (kinds O B W w A a * !) and
// appends its code column, not yet aligned, to `column` unless that is null.
void WriteCodeRecord(Context& ctx, TStatement& c, std::string* column);
// WriteCodeRecord without a column for the records whose bytes are only their
// Value in the word rule, nearly all of them; false, doing nothing, for the others.
bool WritePlainCodeRecord(Context& ctx, const TStatement& c);
// Writes the characters of an ".ASCII" record; appends the first five as hex
// to `column` unless that is null.
void WriteAsciiRecord(Context& ctx, const TStatement& c, std::string* column);
// Writes the Size bytes of an ".INCLUDEBIN" record from its "|"-separated files.
void IncludeBinary(Context& ctx, const TStatement& c);

}  // namespace vantor
