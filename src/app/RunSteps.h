#pragma once

namespace vantor {

struct Context;

// The pieces of the run driver, in the order the run uses them.

// Steps 1 to 6 of a run: the statement table, the source, the ".err", ".u" and
// ".x" files, and the counters that pass one starts from.
void OpenRunFiles(Context& ctx);
// After an error-free pass two: the object, HEX and list files.
void CreateOutputFiles(Context& ctx);
// Closes the HEX file and, when it was open, places its copy (HexPath/HexName).
void CloseHexFile(Context& ctx);
// The ".Rept" report, held in ctx.app.IniEditor until the run's context ends.
void WriteReport(Context& ctx);

}  // namespace vantor
