#pragma once

namespace vantor {

struct Context;

// One handler per directive word, entered with LinePos just behind the word.

// Data (DataDirectives.cpp)
void ProcessByte(Context& ctx);
void ProcessWord(Context& ctx);
void ProcessDoubleWord(Context& ctx);
void ProcessAddr(Context& ctx);
void ProcessAddr32(Context& ctx);
void ProcessAscii(Context& ctx);
void ProcessIncludeBin(Context& ctx);

// Text kept for pass two (TextDirectives.cpp)
void ProcessDeb(Context& ctx);
void ProcessBranch(Context& ctx);
void ProcessExecOff(Context& ctx);
void ProcessExecOn(Context& ctx);
void ProcessUnit(Context& ctx);

// Program memory and device (DeviceDirectives.cpp)
void ProcessRomEnd(Context& ctx);
void ProcessAppend(Context& ctx);
void ProcessBootApp(Context& ctx);
void ProcessSmall(Context& ctx);
void ProcessMedium(Context& ctx);
void ProcessLarge(Context& ctx);
void ProcessXmega(Context& ctx);
void ProcessUpdi(Context& ctx);
void ProcessEnd(Context& ctx);

// Origins and phases (LayoutDirectives.cpp)
void ProcessOrg(Context& ctx);
void ProcessConst(Context& ctx);
void ProcessStartCode(Context& ctx);
void ProcessRomConst(Context& ctx);
void ProcessPhase(Context& ctx);
void ProcessDephase(Context& ctx);
void ProcessReset(Context& ctx);

// Tables, ends of code and flash check words (TableDirectives.cpp)
void ProcessRomStruct(Context& ctx);
void ProcessVectTab(Context& ctx);
void ProcessVectTabEnd(Context& ctx);
void ProcessBootVectTab(Context& ctx);
void ProcessBootVectTabEnd(Context& ctx);
void ProcessTrapTab(Context& ctx);
void ProcessEndCode(Context& ctx);
void ProcessEndBoot(Context& ctx);
void ProcessExitBoot(Context& ctx);
void ProcessFlashCheckEnd(Context& ctx);
void ProcessFlashCheck(Context& ctx);
void ProcessFlashCheckBoot(Context& ctx);

}  // namespace vantor
