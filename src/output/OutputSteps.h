#pragma once
// The pieces of the output pass: writing bytes into the HEX file and the
// image buffer, the code bytes of one statement, and binary includes.

#include <cstdint>
#include <string>

#include "common/Context.h"
#include "output/HexWriter.h"

namespace vantor {

// One byte to the HEX writer and the image buffer; after a gap that follows an
// odd address (outside byte mode) the buffer gets a 0 byte first.
void EmitByte(Context& ctx, int32_t address, uint8_t byte);
// EmitByte at CurAddr, then CurAddr moves on, wrapping like the 32-bit counter.
void EmitNextByte(Context& ctx, uint8_t byte);
// EmitNextByte for each of `count` bytes.
void EmitBytes(Context& ctx, const uint8_t* bytes, int32_t count);
// EmitBytes for `count` (at least 1) bytes that AppendUsualRun has just refused.
void EmitUnusualRun(Context& ctx, const uint8_t* bytes, int32_t count);
// Reserves the image buffer's full capacity at once for a large program: it
// then never moves. A small one grows on the heap.
// Called before the output pass resets the location counter.
void ReserveImage(Context& ctx);
// Moves the image position (".STARTCODE"); a position outside the buffer is refused.
void SetImagePosition(Context& ctx, int64_t position);

// Every line marks byte mode when the record it looks at asks for it. Always
// inline: only a record with a tag can, and nearly every record has none.
[[gnu::always_inline]] inline void MarkByteMode(const StatementState& st, LayoutState& lay, const TStatement& r) {
    if (r.Tag != 0 && st.Tag(r) == "#") lay.ByteMode = true;
}

// Writes the bytes of a code or data record (kinds O B W w A a * !) and
// appends its code column, not yet aligned, to `column` unless that is null.
void WriteCodeRecord(Context& ctx, TStatement& c, std::string* column);
// Whether a record of this kind and size holds nothing but its Value under the
// word rule (words low byte first, the word in bits 16-31 first).
constexpr bool FollowsWordRule(char kind, int32_t size) { return size == 2 || (size == 4 && kind != 'a'); }

// For each kind, bit `size` is set when a record of that kind and size is a
// code record (O B W w A a) that follows the word rule.
struct PlainCodeSizes {
    uint8_t Bits[256];
};

constexpr PlainCodeSizes MakePlainCodeSizes() {
    PlainCodeSizes t{};
    for (const char kind : {'O', 'B', 'W', 'w', 'A', 'a'}) {
        const auto k = static_cast<unsigned char>(kind);
        for (const int32_t size : {2, 4}) {
            if (FollowsWordRule(kind, size)) t.Bits[k] = static_cast<uint8_t>(t.Bits[k] | (1u << size));
        }
    }
    return t;
}

inline constexpr PlainCodeSizes kPlainCodeSizes = MakePlainCodeSizes();

// A code record whose bytes are only its Value under the word rule: one
// look-up, as the output pass asks it of nearly every record.
inline bool IsPlainCodeRecord(char kind, int32_t size) {
    const unsigned bits = kPlainCodeSizes.Bits[static_cast<unsigned char>(kind)];
    return static_cast<uint32_t>(size) < 8 && ((bits >> size) & 1u) != 0;
}

// A label or plain code record: the only records that WriteUsualCodeLines takes.
inline bool IsUsualLineRecord(const TStatement& r) { return r.Kind == 'L' || IsPlainCodeRecord(r.Kind, r.Size); }

// The `size` (2 or 4) bytes of `value` under the word rule.
inline void PutWordRule(uint8_t* to, uint32_t value, int32_t size) {
    if (size == 4) {
        to[0] = static_cast<uint8_t>(value >> 16);
        to[1] = static_cast<uint8_t>(value >> 24);
        to += 2;
    }
    to[0] = static_cast<uint8_t>(value);
    to[1] = static_cast<uint8_t>(value >> 8);
}

// The `size` (2 or 4) bytes of `value` under the word rule at CurAddr.
// Inline, as the output pass writes nearly every record this way.
inline void EmitWordRule(Context& ctx, uint32_t value, int32_t size) {
    uint8_t bytes[4];
    PutWordRule(bytes, value, size);
    // The usual run here, its size spelt out so the copies are single moves;
    // anything else through the general path.
    const bool appended = size == 2 ? AppendUsualRun(ctx.out, ctx.hex, ctx.layout, bytes, 2)
                                    : AppendUsualRun(ctx.out, ctx.hex, ctx.layout, bytes, 4);
    if (!appended) EmitUnusualRun(ctx, bytes, size);
}

// WriteCodeRecord without a column for the records whose bytes are only their
// Value in the word rule, nearly all of them; false, doing nothing, for the others.
inline bool WritePlainCodeRecord(Context& ctx, const TStatement& c) {
    if (c.Kind == '*' || c.Kind == '!' || !FollowsWordRule(c.Kind, c.Size)) return false;
    ctx.out.CurAddr = c.Address;
    EmitWordRule(ctx, static_cast<uint32_t>(c.Value), c.Size);
    return true;
}
// Writes the lines from ctx.scan.LineNo on, starting at record `first`, while
// they are usual code lines (plain code records that follow the one before,
// labels, lines without a record; nothing meets a check or is counted in a
// check sum) and `lineCount` lasts; the caller sees that nothing is listed.
// Returns the record after those it took, ctx.scan.LineNo then being the
// first line it left (unchanged when it wrote none).
int32_t WriteUsualCodeLines(Context& ctx, int32_t first, int64_t lineCount);
// Writes the characters of an ".ASCII" record; appends the first five as hex
// to `column` unless that is null.
void WriteAsciiRecord(Context& ctx, const TStatement& c, std::string* column);
// Writes the Size bytes of an ".INCLUDEBIN" record from its "|"-separated files.
void IncludeBinary(Context& ctx, const TStatement& c);

}  // namespace vantor
