#pragma once

#include <cstdint>

namespace vantor {

struct Context;
struct TStatement;

// How a walk of pass two treats its records. The settling walks only place
// records, to find the final addresses before anything is encoded for good:
// they write no error, debug line, debugger entry or section, and leave every
// record's Operands for the final walk.
enum class TWalkMode { Settle, Final };

// Section bookkeeping of a section-opening record: the new section starts at
// r.Address and the one before it ends at `previousEnd`.
void OpenSection(Context& ctx, const TStatement& r, int32_t previousEnd);

// Step B of pass two for the record kinds whose operands pass two completes.
void FinishEquate(Context& ctx, TStatement& r);
// `number` is the record's index in the statement table.
void FinishInstruction(Context& ctx, TStatement& r, int32_t number, TWalkMode mode);
void RepackData(Context& ctx, TStatement& r);
void FinishWordAddress(Context& ctx, TStatement& r, TWalkMode mode);
void PlaceRomStruct(Context& ctx, TStatement& r, TWalkMode mode);

}  // namespace vantor
