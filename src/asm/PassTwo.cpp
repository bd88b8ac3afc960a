// Pass two: final addresses, the section table, the completion of every record
// whose operands waited for addresses, and the debug records.
//
// A reference to a label further down sees that label's address as it stands
// when pass two reaches the reference. Pass two places some records differently
// from the walk that ends pass one (it aligns records the walk leaves alone,
// ".ROMSTRUCT" moves the counter only here, an instruction may change size), so
// settling walks that only place records run first, until no address moves;
// the final walk then encodes every reference with its label's final address.
#include <string>

#include "asm/DirectiveUtil.h"
#include "asm/PassTwo.h"
#include "asm/PassTwoSteps.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "debug/DebugRecords.h"

namespace vantor {

namespace {

constexpr int kMaxSettlingWalks = 8;

// Step A for a section-opening record.
void PlaceSectionRecord(Context& ctx, TStatement& r, TWalkMode mode) {
    auto& lay = ctx.layout;
    auto& p2 = ctx.pass2;
    const bool final = mode == TWalkMode::Final;
    int32_t previousEnd = lay.LocCounter;
    const std::string_view tag = ctx.stmt.Tag(r);
    if (tag == "#") {
        lay.ByteMode = true;
    } else if (tag == "P" || tag == "p") {
        // a phase record closes the section at the counter as it stands
    } else if (r.Kind == '*') {
        if (final) p2.FlashCheckSeen = true;
        if (lay.FlashCheckAuto) {
            lay.LocCounter = lay.CodeEnd;
        } else {
            lay.LocCounter = static_cast<int32_t>(r.Value);
            lay.FlashCheckEnd = lay.LocCounter;
        }
        r.Address = lay.LocCounter;
        if (final) r.Operands.clear();
    } else if (r.Kind == '!') {
        if (final) p2.FlashCheckBSeen = true;
        r.Address = lay.LocCounter;
        if (final) r.Operands.clear();
    } else {
        lay.LocCounter = AlignWord(ctx, lay.LocCounter);
    }
    if (r.Kind != '*') previousEnd = lay.LocCounter;
    if (final) OpenSection(ctx, r, previousEnd);
    lay.LocCounter = r.Address;
}

// Step A: the record's address.
void PlaceRecord(Context& ctx, TStatement& r, TWalkMode mode) {
    auto& lay = ctx.layout;
    switch (r.Kind) {
        case '$': case '*': case '!': PlaceSectionRecord(ctx, r, mode); break;
        case '%': lay.LocCounter = r.Address; break;
        case 'A': case 'B': case 'S': case 'W': case 'a': case 'w': r.Address = lay.LocCounter; break;
        case 'x': case 'y':
            r.Address = lay.LocCounter;
            if (mode == TWalkMode::Final) ExecEntry(ctx, r);
            break;
        case 'c': lay.LocCounter = AlignWord(ctx, lay.LocCounter); break;  // keeps its word address
        default:
            lay.LocCounter = AlignWord(ctx, lay.LocCounter);
            r.Address = lay.LocCounter;
            break;
    }
}

// Step B: the operands of record `number`, with the scanner on them.
void FinishOperands(Context& ctx, TStatement& r, int32_t number, TWalkMode mode) {
    const bool final = mode == TWalkMode::Final;
    // An address equate resolved before pass two is looked at again while
    // settling: its operand may name a label that has moved since.
    const bool reopenedWordAddress = !final && r.Kind == 'c' && !ctx.stmt.Text2(r).empty();
    if (r.Operands.empty() && !reopenedWordAddress) return;
    ctx.scan.LineNo = r.SrcLine;
    if (r.Kind == 'O') {
        FinishInstruction(ctx, r, number, mode);  // the encoder sets the scanner up itself
        return;
    }
    SetLine(ctx, r.Operands);
    switch (r.Kind) {
        case 'E': if (final) FinishEquate(ctx, r); break;
        case 'W': case 'w': case 'A': case 'a': if (final) RepackData(ctx, r); break;
        case 'C': case 'c': FinishWordAddress(ctx, r, mode); break;
        case 'R': PlaceRomStruct(ctx, r, mode); break;
        case 'd': if (final) DeviceEntry(ctx, r); break;
        case 'b': if (final) BranchLine(ctx, r); break;
        case 'D': if (final) DebugDirective(ctx, r); break;
        default: break;  // the output pass still reads the text of 'S' and 'I'
    }
}

// A record that pass two only places, nearly every record: a label, or an
// instruction that pass one finished (only its place can change, and a size
// that did not change moves nothing behind it).
bool IsPlacedOnly(const TStatement& r) { return (r.Kind == 'O' || r.Kind == 'L') && r.Operands.empty(); }

// One walk over the records 1 to StatementCount (the free record after the
// last gets the final counter). Gives the source line of the first record
// whose address or size changed, or 0 when none did.
int32_t WalkRecords(Context& ctx, TWalkMode mode) {
    auto& lay = ctx.layout;
    lay.ByteMode = false;
    ctx.scan.InPassTwo = true;
    auto& settled = ctx.pass2.Settled;
    if (mode == TWalkMode::Settle) settled.clear();
    ctx.pass2.SettledTaken = 0;
    int32_t firstMoved = 0;
    bool moved = false;
    // The counter and the address before it live here while a run of records
    // that are only placed passes, and meet the context only around the other
    // records, which read and move them.
    int32_t counter = 0, prevAddress = 0;
    bool placedMoved = false;
    for (int32_t i = 1; i <= ctx.stmt.StatementCount; ++i) {
        TStatement& r = ctx.stmt.StatementTable[i];
        if (IsPlacedOnly(r)) {
            // Its address is all that can change. The records before the free
            // one lie in one block: the run is walked by pointer, and `i`
            // catches up at its end.
            TStatement* const first = &r;
            const TStatement* const lastMade = first + (ctx.stmt.StatementCount - 1 - i);
            int32_t next = counter;
            TStatement* p = first;
            for (;;) {
                const int32_t address = AlignWord(ctx, next);
                if (p->Address != address) {
                    p->Address = address;
                    placedMoved = true;
                    // References see a label's address.
                    if (p->Kind == 'L' && !moved) {
                        moved = true;
                        firstMoved = p->SrcLine > 0 ? p->SrcLine : 1;
                    }
                }
                next = AdvancedCounter(address, p->Size);
                if (p >= lastMade || !IsPlacedOnly(p[1])) break;
                ++p;
            }
            i += static_cast<int32_t>(p - first);
            prevAddress = p->Address;
            counter = next;
            continue;
        }
        lay.LocCounter = counter;
        ctx.pass2.PrevAddress = prevAddress;
        if (placedMoved && mode == TWalkMode::Final) settled.clear();
        placedMoved = false;
        const int32_t oldAddress = r.Address, oldSize = r.Size;
        const int64_t oldValue = r.Value;
        const char oldKind = r.Kind;
        PlaceRecord(ctx, r, mode);
        FinishOperands(ctx, r, i, mode);
        // What a name lookup reads of a record, or a size that moves the records
        // behind it, changed: later encodings of the settling walk no longer stand.
        if (mode == TWalkMode::Final && settled.size() != 0 &&
            (r.Kind != oldKind || r.Address != oldAddress || r.Size != oldSize ||
             (r.Kind == 'E' && r.Value != oldValue))) {
            settled.clear();
        }
        // Labels and address equates are what references see; an instruction's
        // size moves everything behind it.
        const bool seenByReferences = r.Kind == 'L' || r.Kind == 'C' || r.Kind == 'c';
        if (!moved && ((seenByReferences && r.Address != oldAddress) || (r.Kind == 'O' && r.Size != oldSize))) {
            moved = true;
            firstMoved = r.SrcLine > 0 ? r.SrcLine : 1;
        }
        prevAddress = lay.LocCounter;
        // A trap table's Size counts slots.
        if (r.Kind != 'T') lay.LocCounter = AdvancedCounter(lay.LocCounter, r.Size);
        counter = lay.LocCounter;
    }
    lay.LocCounter = counter;
    ctx.pass2.PrevAddress = prevAddress;
    return firstMoved;
}

// While settling nothing is reported: the final walk reports what still fails.
// ReportError writes nothing once a run is finished, and the settling walks
// borrow that state for their duration.
class TQuietReports {
public:
    explicit TQuietReports(Context& ctx) : ctx_(ctx), saved_(ctx.app.Finished) { ctx_.app.Finished = true; }
    ~TQuietReports() { ctx_.app.Finished = saved_; }
    TQuietReports(const TQuietReports&) = delete;
    TQuietReports& operator=(const TQuietReports&) = delete;

private:
    Context& ctx_;
    bool saved_;
};

void SettleAddresses(Context& ctx) {
    int32_t movedLine = 0;
    {
        TQuietReports quiet(ctx);
        for (int walk = 0; walk < kMaxSettlingWalks; ++walk) {
            movedLine = WalkRecords(ctx, TWalkMode::Settle);
            if (movedLine == 0) return;
        }
    }
    ctx.pass2.Settled.clear();  // made by a walk that still moved addresses
    ctx.scan.LineNo = movedLine;
    ReportError(ctx, "addresses do not settle: a label still moves after " + std::to_string(kMaxSettlingWalks) +
                         " passes");
}

}  // namespace

void PassTwo(Context& ctx) {
    SettleAddresses(ctx);
    ctx.dbg.EntryUnit = 0;
    ctx.dbg.EntryMain = 0;
    StartDebugPass(ctx);
    WalkRecords(ctx, TWalkMode::Final);
    ctx.pass2.Settled.clear();
}

}  // namespace vantor
