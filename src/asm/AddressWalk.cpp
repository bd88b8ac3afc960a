// The address walk that ends pass one: every record gets its provisional
// address, every instruction its encoding and size, the layout records their
// final form, and the code its check against program memory.
#include <string>

#include "asm/DirectiveUtil.h"
#include "asm/Expression.h"
#include "asm/PassOne.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"
#include "isa/EncodeHit.h"

namespace vantor {

namespace {

// Numbers in the ROM-size messages: at least five hexadecimal digits, a
// negative value in full two's complement.
std::string Hex5(int32_t v) { return HexDigits(static_cast<uint32_t>(v), 5); }
std::string Hex5(int64_t v) { return HexDigits(static_cast<uint64_t>(v), 5); }

template <typename A, typename L>
void ReportRomSize(Context& ctx, const char* what, A address, L limit) {
    ReportError(ctx, std::string(what) + "exceeds romsize: " + Hex5(address) + "h > " + Hex5(limit) + "h");
}

// The first address past program memory (RomEnd + 1, wrapping like the 64-bit value it is).
int64_t RomLimit(const Context& ctx) {
    return static_cast<int64_t>(static_cast<uint64_t>(ctx.layout.RomEnd) + 1u);
}

void PlaceInstruction(Context& ctx, TStatement& r) {
    auto& lay = ctx.layout;
    lay.LocCounter = AlignWord(ctx, lay.LocCounter);
    // Only the filling wrote the text, the row and, here, their hash: it is exact.
    const auto textHash = static_cast<uint32_t>(r.Address);
    r.Address = lay.LocCounter;
    ctx.expr.AddrUsed = false;
    ctx.expr.LastSymKind = 'O';
    // A failure keeps the text for pass two, which reports it.
    EncodeStatement(ctx, r, textHash);
    lay.LocCounter = AdvancedCounter(lay.LocCounter, r.Size);
}

// ".STARTCODE": the trap slots of a boot-loader application come first.
void PlaceCodeStart(Context& ctx, TStatement& r) {
    auto& lay = ctx.layout;
    lay.LocCounter = r.Address;
    if (lay.BootApp && lay.TrapCount > 0) {
        AdvanceLocCounter(ctx, static_cast<int64_t>(lay.TrapCount) * (lay.LargeModel ? 4 : 2));
        r.Address = lay.LocCounter;
        lay.TrapCount = 0;
    }
}

// ROM constants never move backwards; written at "$" they follow the code.
void PlaceRomConst(Context& ctx, TStatement& r) {
    auto& lay = ctx.layout;
    if (r.Operands == "$") {
        r.Address = lay.LocCounter;
    } else if (r.Address > lay.LocCounter) {
        lay.LocCounter = r.Address;
    } else {
        r.Address = lay.LocCounter;
    }
    lay.RomConstStart = lay.LocCounter;
    r.Kind = '$';
    ctx.stmt.SetTag(r, "#");
}

void BeginPhase(Context& ctx, TStatement& r) {
    auto& lay = ctx.layout;
    r.Kind = '$';
    ctx.stmt.SetTag(r, "P");
    lay.PhaseSave = lay.LocCounter;
    lay.LocCounter = r.Address;
    lay.InPhase = true;
}

// The phased code must fit in program memory; the message names the
// ".DEPHASE" line.
void EndPhase(Context& ctx, TStatement& r) {
    auto& lay = ctx.layout;
    r.Kind = '$';
    ctx.stmt.SetTag(r, "p");
    if (lay.LocCounter > RomLimit(ctx)) {
        const int32_t lineNo = ctx.scan.LineNo;
        ctx.scan.LineNo = r.SrcLine;
        ReportRomSize(ctx, "\"Phase\" code ", lay.LocCounter, lay.RomEnd);
        ctx.scan.LineNo = lineNo;
    }
    lay.LocCounter = lay.PhaseSave;
    r.Address = lay.PhaseSave;
    lay.InPhase = false;
}

// ".ADDRI": the word address of its operand, now that addresses exist.
void ResolveWordAddress(Context& ctx, TStatement& r) {
    std::string text = r.Operands;
    TrimBlanks(text);
    SetLine(ctx, text);
    int64_t value = 0;
    std::string token;
    if (!EvaluateExpression(ctx, value, token)) return;
    r.Value = static_cast<uint32_t>(static_cast<uint64_t>(value / 2));
    r.Address = Low32(r.Value);
    // Pass two's settling walks re-evaluate the text, so a label further
    // down ends up with its final word address.
    ctx.stmt.SetText2(r, r.Operands);
    r.Operands.clear();
    r.Kind = 'c';
}

void DefineEndLabel(Context& ctx, TStatement& r, const char* name) {
    r.Kind = 'L';
    r.Address = ctx.layout.LocCounter;
    ctx.sym.SymbolDict.emplace(name, &r);
}

// ".ENDCODE": the code ends here. Application code of an XMEGA device is
// limited by ".APPEND", everything else by the end of program memory.
void EndCode(Context& ctx, TStatement& r) {
    auto& lay = ctx.layout;
    lay.CodeEnd = lay.LocCounter;
    lay.FlashCheckEnd = lay.CodeEnd;
    r.Operands = "ENDCODE";
    DefineEndLabel(ctx, r, "ENDCODE");
    if (lay.XmegaMode && !lay.InPhase && !lay.BootApp) {
        if (lay.CodeEnd > lay.AppendLimit) ReportRomSize(ctx, "Code ", lay.CodeEnd, lay.AppendLimit);
    } else if (lay.CodeEnd > RomLimit(ctx)) {
        ReportRomSize(ctx, "Code ", lay.CodeEnd, lay.RomEnd);
    }
}

void EndBoot(Context& ctx, TStatement& r) {
    auto& lay = ctx.layout;
    DefineEndLabel(ctx, r, "ENDBOOT");
    if (lay.EndBoot > RomLimit(ctx)) ReportRomSize(ctx, "Code ", lay.EndBoot, lay.RomEnd);
}

// Starts the encoding cache's reads for the instructions ahead of the walk,
// by the text hashes their Address fields hold until placed: a slot this
// many records ahead, and the entry a slot names half-way, by when that slot
// has arrived. Any other record gives a useless but harmless hint.
class TEncodingPrefetch {
public:
    static constexpr int32_t SlotDistance = 16;
    // The records walked, `count` of them from `records` on. The family
    // stays as it is for the whole walk.
    TEncodingPrefetch(const Context& ctx, const TStatement* records, int32_t count)
        : cache_(ctx.isa.Cache), records_(records), count_(count), familyBits_(FamilyHashBits(XmegaFamily(ctx))) {}
    [[gnu::always_inline]] void Ahead(int32_t k) const {
        if (k + SlotDistance >= count_) return;
        cache_.PrefetchSlot(static_cast<uint32_t>(records_[k + SlotDistance].Address) ^ familyBits_);
        cache_.PrefetchEntry(static_cast<uint32_t>(records_[k + SlotDistance / 2].Address) ^ familyBits_);
    }

private:
    const TEncodingCache& cache_;
    const TStatement* records_;
    int32_t count_;
    uint32_t familyBits_;
};

}  // namespace

void AssignAddresses(Context& ctx) {
    auto& lay = ctx.layout;
    lay.LocCounter = 0;
    // The walk adds no record, so the records up to the free one are made and
    // stay in place: it walks them by pointer, without the table's checks.
    const int32_t count = ctx.stmt.StatementCount - 1;
    if (count <= 0) return;
    TStatement* const records = &ctx.stmt.StatementTable[1];
    const TEncodingPrefetch prefetch(ctx, records, count);
    for (int32_t k = 0; k < count; ++k) {
        prefetch.Ahead(k);
        TStatement& r = records[k];
        switch (r.Kind) {
            case 'O': PlaceInstruction(ctx, r); break;
            case 'L':
                lay.LocCounter = AlignWord(ctx, lay.LocCounter);
                r.Address = lay.LocCounter;
                break;
            case 'B': case 'W': case 'w': case 'A': case 'a': case 'S': case 'I':
                r.Address = lay.LocCounter;
                AdvanceLocCounter(ctx, r.Size);
                break;
            case '$': lay.LocCounter = r.Address; break;
            case '%': PlaceCodeStart(ctx, r); break;
            case '#': PlaceRomConst(ctx, r); break;
            case 'P': BeginPhase(ctx, r); break;
            case 'p': EndPhase(ctx, r); break;
            case 'C': ResolveWordAddress(ctx, r); break;
            case 'X': EndCode(ctx, r); break;
            case 'Y': EndBoot(ctx, r); break;
            case 'V': lay.VectTab = lay.LocCounter; break;
            case 'U': lay.VectTabe = PreviousAddress(lay.LocCounter); break;
            case 'T': lay.TrapTab = lay.LocCounter; break;
            default: break;  // records that keep their pass-one fields
        }
    }
}

}  // namespace vantor
