// Encoding an instruction record, shared by the address walk and pass two.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "asm/RecordText.h"
#include "asm/Scanner.h"
#include "asm/Statement.h"
#include "common/Context.h"
#include "isa/EncodeHit.h"
#include "isa/Encoder.h"
#include "isa/InstrTable.h"

namespace vantor {

namespace {

bool EncodeRecord(Context& ctx, TStatement& r) {
    return EncodeInstructionText(ctx, r.Operands.view(), r.Value, r.Extra, r.Size, r.InstrIndex);
}

bool IsRowMnemonic(int row, const std::string& text) {
    return row >= 1 && row <= InstrCount && text == InstrTable[row].Mnemonic;
}

// The text without its surrounding blanks: a label blanked out in front of a
// bare mnemonic ("L: LPM") must not hide it.
std::string WithoutBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lookup finds the operand form of LPM and ELPM, and the row walk only
// moves forward: a bare mnemonic reaches its row without operands here.
int NeighbourRowStep(const TStatement& r) {
    const std::string mnemonic = WithoutBlanks(r.Operands);
    if (IsRowMnemonic(r.InstrIndex - 1, mnemonic)) return -1;
    if (IsRowMnemonic(r.InstrIndex + 1, mnemonic)) return 1;
    return 0;
}

bool EncodeWithRetry(Context& ctx, TStatement& r, bool& addressUsed) {
    bool encoded = EncodeRecord(ctx, r);
    addressUsed = ctx.expr.AddrUsed;
    if (!encoded) {
        const int step = NeighbourRowStep(r);
        if (step != 0) {
            ctx.expr.AddrUsed = false;
            r.InstrIndex += step;
            encoded = EncodeRecord(ctx, r);
            addressUsed = addressUsed || ctx.expr.AddrUsed;
        }
    }
    return encoded;
}

// What a fresh encoding could have read besides its key.
struct TReadsSnapshot {
    explicit TReadsSnapshot(const Context& ctx)
        : errors(ctx.err.ErrorCount),
          lookupFailures(ctx.expr.LookupFailures),
          locationReads(ctx.expr.LocationReads),
          formulaLocationReads(ctx.isa.FormulaLocationReads),
          evaluations(ctx.isa.OperandEvaluations) {}
    bool ReadOnlyTheKey(const Context& ctx) const {
        return errors == ctx.err.ErrorCount && lookupFailures == ctx.expr.LookupFailures &&
               locationReads == ctx.expr.LocationReads && formulaLocationReads == ctx.isa.FormulaLocationReads;
    }
    int32_t errors;
    int64_t lookupFailures, locationReads, formulaLocationReads, evaluations;
};

template <typename T>
bool Fits(int64_t value) {
    return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

}  // namespace

namespace {

// RecordEncoding with the lengths of the texts that the encoding left.
[[gnu::always_inline]] inline bool RecordWithTexts(const Context& ctx, const TStatement& r, size_t textLength,
                                                   size_t operandLength, size_t mnemonicSize, bool evaluated,
                                                   TCachedEncoding& e) {
    const auto operandStart = static_cast<int64_t>(textLength - operandLength);
    const auto mnemonicLength = static_cast<int64_t>(mnemonicSize);
    if (!Fits<uint16_t>(operandStart) || !Fits<uint16_t>(ctx.scan.LinePos) || !Fits<uint8_t>(r.Size) ||
        !Fits<uint8_t>(mnemonicLength)) {
        return false;
    }
    e.Value = r.Value;
    e.Extra = r.Extra;
    e.Size = static_cast<uint8_t>(r.Size);
    e.FinalRow = r.InstrIndex;
    e.OperandStart = static_cast<uint16_t>(operandStart);
    e.MnemonicLength = static_cast<uint8_t>(mnemonicLength);
    e.LinePos = static_cast<uint16_t>(ctx.scan.LinePos);
    e.SetsLastSymKind = evaluated;
    e.LastSymKind = ctx.expr.LastSymKind;
    return true;
}

}  // namespace

bool RecordEncoding(const Context& ctx, const TStatement& r, size_t textLength, bool evaluated, TCachedEncoding& e) {
    return RecordWithTexts(ctx, r, textLength, EncodedOperandText(ctx).size(), EncodedMnemonic(ctx).size(), evaluated,
                           e);
}

void ReplayEncoding(Context& ctx, TStatement& r, const TCachedEncoding& e) {
    const char* text = r.Operands.data();
    const auto operandStart = static_cast<size_t>(e.OperandStart);
    const size_t mnemonicStart = operandStart - e.MnemonicLength;
    const size_t length = r.Operands.size() - mnemonicStart;
    TReplayedText& held = ctx.isa.Replayed;
    if (length <= TReplayedText::Capacity) {
        held.Source = TReplayedText::TSource::Copy;
        CopyUpTo32(held.Text, text + mnemonicStart, length);
        held.MnemonicLength = e.MnemonicLength;
        held.Length = static_cast<uint8_t>(length);
    } else {
        held.Source = TReplayedText::TSource::Encoder;
        AssignText(ctx.scan.LineText, std::string_view(text + operandStart, r.Operands.size() - operandStart));
        ctx.isa.CurrentMnemonic.assign(std::string_view(text + mnemonicStart, e.MnemonicLength));
    }
    ReplayFields(ctx, r, e, r.Operands.size());
}

std::string_view EncodedMnemonic(const Context& ctx) {
    const TReplayedText& held = ctx.isa.Replayed;
    switch (held.Source) {
        case TReplayedText::TSource::Copy: return std::string_view(held.Text, held.MnemonicLength);
        case TReplayedText::TSource::Cache: {
            const TCachedEncoding& e = *held.Hit;
            return std::string_view(ctx.isa.Cache.KeyTextOf(e).data() + e.OperandStart - e.MnemonicLength,
                                    e.MnemonicLength);
        }
        default: return ctx.isa.CurrentMnemonic.view();
    }
}

std::string_view EncodedOperandText(const Context& ctx) {
    const TReplayedText& held = ctx.isa.Replayed;
    switch (held.Source) {
        case TReplayedText::TSource::Copy:
            return std::string_view(held.Text + held.MnemonicLength,
                                    static_cast<size_t>(held.Length - held.MnemonicLength));
        case TReplayedText::TSource::Cache: {
            const std::string_view text = ctx.isa.Cache.KeyTextOf(*held.Hit);
            return std::string_view(text.data() + held.Hit->OperandStart, text.size() - held.Hit->OperandStart);
        }
        default: return ctx.scan.LineText;
    }
}

bool EncodeKeepingText(Context& ctx, TStatement& r) {
    bool addressUsed = false;
    return EncodeWithRetry(ctx, r, addressUsed);
}

[[gnu::noinline]] bool EncodeUncached(Context& ctx, TStatement& r) {
    const bool encoded = EncodeKeepingText(ctx, r);
    if (encoded && !ctx.expr.AddrUsed) r.Operands.clear();
    return encoded;
}

// No key to hash and no reads to count where the cache does not apply: only
// the cache uses them.
bool EncodeStatement(Context& ctx, TStatement& r) {
    if (!CacheApplies(ctx)) return EncodeUncached(ctx, r);
    return EncodeStatement(ctx, r, EncodingTextHash(r.Operands.view(), r.InstrIndex));
}

// A miss: a fresh encoding, learnt when it read nothing but its key. Out of
// line, and with its own key, so that a hit saves and stores no more than it needs.
[[gnu::noinline]] bool EncodeAndLearn(Context& ctx, TStatement& r, uint32_t textHash) {
    const TEncodingKey key(r.Operands.view(), r.InstrIndex, XmegaFamily(ctx), textHash);
    const TReadsSnapshot before(ctx);
    bool addressUsed = false;
    const bool encoded = EncodeWithRetry(ctx, r, addressUsed);
    if (!encoded || ctx.expr.AddrUsed) return encoded;
    if (!addressUsed && before.ReadOnlyTheKey(ctx)) {
        const bool evaluated = ctx.isa.OperandEvaluations != before.evaluations;
        TCachedEncoding e;
        // A fresh encoding leaves its texts where the encoder reads them.
        if (RecordWithTexts(ctx, r, r.Operands.size(), ctx.scan.LineText.size(), ctx.isa.CurrentMnemonic.size(),
                            evaluated, e)) {
            TEncodingCache& cache = ctx.isa.Cache;
            if (cache.Empty()) cache.Reserve(static_cast<size_t>(ctx.stmt.StatementCount));
            cache.Add(key, e);
        }
    }
    r.Operands.clear();
    return encoded;
}

// A text too long for FindShort, rare: the same as EncodeStatement.
[[gnu::noinline]] bool EncodeLongText(Context& ctx, TStatement& r, uint32_t textHash) {
    const TEncodingKey key(r.Operands.view(), r.InstrIndex, XmegaFamily(ctx), textHash);
    const TCachedEncoding* e = ctx.isa.Cache.Find(key);
    if (e == nullptr) return EncodeAndLearn(ctx, r, textHash);
    ReplayHit(ctx, r, *e, key.Text.size());
    return true;
}

}  // namespace vantor
