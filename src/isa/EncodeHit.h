#pragma once

// EncodeStatement given the text hash, with its cache hit inline in the
// caller: the address walk, where a hit is most of the encodings and the
// walk's loop has its registers saved already.
#include <cstdint>

#include "common/Context.h"
#include "isa/EncodingCache.h"

namespace vantor {

// Pass one sees the symbols only grow and never change value, and reports
// what it finds: an encoding is a function of the key there, unless it read
// a name not yet defined, an address or $, or reported something.
inline bool CacheApplies(const Context& ctx) { return !ctx.scan.InPassTwo && !ctx.app.Finished && !ctx.expr.AddrUsed; }

// What every replay leaves in the scanner and the record besides the texts.
[[gnu::always_inline]] inline void ReplayFields(Context& ctx, TStatement& r, const TCachedEncoding& e,
                                                size_t textLength) {
    ctx.scan.LineLen = static_cast<int32_t>(textLength - e.OperandStart);
    ctx.scan.LinePos = e.LinePos;
    if (e.SetsLastSymKind) ctx.expr.LastSymKind = e.LastSymKind;
    r.Value = e.Value;
    r.Extra = e.Extra;
    r.Size = e.Size;
    r.InstrIndex = e.FinalRow;
    r.Operands.clear();
}

// A cache hit. The entry's key text is the record's text, so the texts are
// read from there.
[[gnu::always_inline]] inline void ReplayHit(Context& ctx, TStatement& r, const TCachedEncoding& e,
                                             size_t textLength) {
    TReplayedText& held = ctx.isa.Replayed;
    held.Source = TReplayedText::TSource::Cache;
    held.Hit = &e;
    ReplayFields(ctx, r, e, textLength);
}

// The ways of EncodeStatement besides a short hit, out of line: without the
// cache, for a text too long for FindShort, and for a miss.
bool EncodeUncached(Context& ctx, TStatement& r);
bool EncodeLongText(Context& ctx, TStatement& r, uint32_t textHash);
bool EncodeAndLearn(Context& ctx, TStatement& r, uint32_t textHash);

// EncodeStatement (Encoder.h) given EncodingTextHash of r's text and row.
[[gnu::always_inline]] inline bool EncodeStatement(Context& ctx, TStatement& r, uint32_t textHash) {
    if (!CacheApplies(ctx)) return EncodeUncached(ctx, r);
    const TEncodingKey key(r.Operands.view(), r.InstrIndex, XmegaFamily(ctx), textHash);
    if (!TEncodingCache::IsShort(key)) return EncodeLongText(ctx, r, textHash);
    const TCachedEncoding* e = ctx.isa.Cache.FindShort(key);
    if (e == nullptr) return EncodeAndLearn(ctx, r, textHash);
    ReplayHit(ctx, r, *e, key.Text.size());
    return true;
}

}  // namespace vantor
