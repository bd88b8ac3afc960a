/*
 * Lays out the object file's sections, then writes it.
 */
#pragma once

namespace vantor {

struct Context;

// Call once, before WriteObjectFile: line offsets are rebased in place.
void FinishSections(Context& ctx);
void WriteObjectFile(Context& ctx);

}  // namespace vantor
