#pragma once

#include <cstdint>
#include <string_view>

#include "common/TextHash.h"

namespace vantor {

struct Context;

// The instruction set as constant data. Rows are numbered from 1; row 0 of
// each array is an unused blank so that InstrTable[i] is row i.

// One mnemonic and variant.
struct TInstrEntry {
    const char* Mnemonic;
    const char* OperandPrefix;  // literal text before the operands; empty in every row
    int32_t FirstPattern;       // 0: the instruction takes no operands
    int32_t LastPattern;
    int32_t FirstPattern2;      // optional second pattern range, tried after the first
    int32_t LastPattern2;
    uint32_t Opcode;            // 4-byte rows: first code word in bits 31..16
    int32_t ExtraValue;
    int32_t Size;               // bytes, 2 or 4
    uint8_t DeviceClass;        // 0 every device, 1 classic only, 2 XMEGA/UPDI only
};

// One operand syntax: literal texts around up to four operands, each bound to a field.
struct TOperandPattern {
    int32_t Number;
    const char* LeadText;
    int32_t Field1;
    const char* After1;
    int32_t Field2;
    const char* After2;
    int32_t Field3;
    const char* After3;
    int32_t Field4;
    const char* After4;
    uint32_t Opcode;
    int32_t ExtraValue;
    int32_t Size;
};

// How an operand value becomes code bits, and which values are admitted.
struct TOperandField {
    int32_t Number;
    int32_t BitOffset;    // bits from the start of the instruction to the code word
    int32_t Width;        // width of that code word: 16, or 32
    const char* Formula;  // # = operand value, $ = the instruction's address
    const char* Minimum;
    const char* Maximum;
};

constexpr int InstrCount = 130;
constexpr int PatternCount = 51;
constexpr int FieldCount = 26;

extern const TInstrEntry InstrTable[InstrCount + 1];
extern const TOperandPattern OperandPatternTable[PatternCount + 1];
extern const TOperandField OperandFieldTable[FieldCount + 1];

// Row of InstrTable (1-based) for `name` at or above `lower` that fits the
// device flags; 0 when there is none.
int FindMnemonic(const Context& ctx, const char* name, int lower);
// FindMnemonic from row 1 on a view of the name, which need not be
// terminated: the row the terminated form gives for the view's text.
int FindMnemonic(const Context& ctx, std::string_view name);

// FindMnemonic's answers from row 1 for the table's mnemonics, in a hash
// table. A name of up to 8 characters (every mnemonic of the table has so
// few) is keyed by its bytes as one little-endian number, which holds all of
// it; no mnemonic holds a 0, so the number tells its length too.
class TMnemonicIndex {
public:
    TMnemonicIndex();

    int FromRowOne(bool xmegaFamily, const char* name) const;
    // FromRowOne on a name of known length, which need not be terminated, for
    // a mnemonic of the table (or one with 0s after it, where the terminated
    // form stops too); -1 for any other name, which only the terminated form
    // can answer (it stops at a 0 inside the name).
    int FromView(bool xmegaFamily, std::string_view name) const {
        if (name.size() - 1 > 7) return -1;
        return Find(xmegaFamily, KeyOf(name.data(), name.size()));
    }
    // FromView for a name whose memory goes on for 8 bytes from its start,
    // such as the reader's window: its key is one read of a word, cut to the
    // name. Inline: the line reader looks up nearly every mnemonic here.
    int FromWord(bool xmegaFamily, std::string_view name) const {
        if (name.size() - 1 > 7) return -1;
        return Find(xmegaFamily, LoadLittle<8>(name.data()) & (~uint64_t{0} >> (64 - 8 * name.size())));
    }

private:
    static constexpr size_t Slots = 512;  // for the table's 122 mnemonics: few collisions
    struct Slot {
        uint64_t Key = 0;       // 0 for a free slot
        uint8_t Found[2] = {};  // the answer for each device family
    };

    // The length of a terminated name, counted up to 9: more is left to the search.
    static size_t ShortLength(const char* name);
    // The key of a name of 1 to 8 characters.
    static uint64_t KeyOf(const char* p, size_t n);
    // The multiplier was picked among random odd numbers: with it all but two
    // of the table's mnemonics have a slot of their own.
    static size_t SlotOf(uint64_t key) { return static_cast<size_t>((key * 0x0F739AF3430FEEB3ull) >> 55); }
    // The answer for the key of a name; -1 when it is no mnemonic of the table.
    int Find(bool xmegaFamily, uint64_t key) const {
        for (size_t i = SlotOf(key); slots_[i].Key != 0; i = (i + 1) % Slots) {
            if (slots_[i].Key == key) return slots_[i].Found[xmegaFamily ? 1 : 0];
        }
        return -1;
    }

    Slot slots_[Slots];
};
// Built before main (its definition says why).
extern const TMnemonicIndex kMnemonicIndex;

// The walks behind FindPattern and FindField.
int WalkPatterns(int number, int from);
int WalkFields(int number, int from);

// First row at or after `from` whose Number is `number`; 0 when none or from < 1.
// Every row's Number is its index (a test holds the tables to that), so the
// row `number` is tried first, inline: the encoder asks for every operand.
inline int FindPattern(int number, int from) {
    if (from >= 1 && number >= from && number <= PatternCount && OperandPatternTable[number].Number == number) return number;
    return WalkPatterns(number, from);
}
inline int FindField(int number, int from) {
    if (from >= 1 && number >= from && number <= FieldCount && OperandFieldTable[number].Number == number) return number;
    return WalkFields(number, from);
}

}  // namespace vantor
