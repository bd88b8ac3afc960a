#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "asm/RecordText.h"
#include "isa/EncodingCache.h"

namespace vantor {

struct TStatement;

// What a replayed encoding leaves as CurrentMnemonic and as the scanner's
// LineText, the one followed by the other, held here instead: nothing reads
// them before the next encoding sets them again, and a copy into a string
// that has to grow costs a library call. A cache hit only names its entry,
// whose key text is the record's text and stays as long as the cache.
struct TReplayedText {
    enum class TSource : uint8_t {
        Encoder,  // CurrentMnemonic and LineText hold them
        Copy,     // Text holds them
        Cache,    // the key text of the cache entry Hit
    };
    static constexpr size_t Capacity = 32;
    char Text[Capacity];
    uint8_t MnemonicLength = 0;
    uint8_t Length = 0;
    TSource Source = TSource::Encoder;
    const TCachedEncoding* Hit = nullptr;
};

// Working state of the operand-field formula evaluator and the encoder.
struct EncoderState {
    // Mnemonic of the instruction being encoded (RJMP/RCALL skip the range
    // check in pass two under the small memory model). After an encoding,
    // read it through EncodedMnemonic. A record text: a mnemonic fits inline,
    // so that setting it never calls the library.
    TRecordText CurrentMnemonic;
    TReplayedText Replayed;
    // Formula evaluator: the text still to read, its last look-ahead
    // character, the value of # and the result.
    std::string FormulaText;
    char FormulaChar = ';';
    int32_t OperandValue = 0;
    int32_t FormulaResult = 0;
    // For the encoding cache, only ever counted up: operand expressions
    // evaluated (each sets LastSymKind) and formula runs that read $.
    int64_t OperandEvaluations = 0;
    int64_t FormulaLocationReads = 0;
    TEncodingCache Cache;
    // Field bits by field row and operand value below KeptOperands, as far as
    // computed (Unknown otherwise); filled on first use.
    static constexpr int32_t KeptOperands = 256;
    static constexpr int64_t Unknown = INT64_MIN;
    std::vector<int64_t> FieldBits;
    // The records behind the register names R0..R31 as far as looked up: nearly
    // every operand names one, and a dictionary entry never changes.
    const TStatement* RegisterRecords[32] = {};
};

}  // namespace vantor
