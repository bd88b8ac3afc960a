// Every row of the instruction table and each of its operand patterns, with
// operands at the edges of their ranges, encoded here and by GNU binutils for
// AVR; only the documented dialect differences are translated: branch targets
// are byte addresses here, classic I/O operands data-space addresses, odd
// register pairs encode as the even one below, ADDI/ADCI are SUBI/SBCI with
// the constant negated, and ESPM is SPM Z+.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "asm/Scanner.h"
#include "e2e/RunTool.h"
#include "isa/Encoder.h"
#include "isa/FieldFormula.h"
#include "isa/EncoderTestKit.h"
#include "isa/InstrTable.h"
#include "isa/OperandMatch.h"

namespace vantor {
namespace {

using test::Device;
using test::EncoderFixture;

// What an operand of each field is, as the published instruction set says.
enum class Kind {
    Reg,      // register, written Rn
    RegPair,  // register of a pair; an odd one encodes as the even one below
    Imm,      // constant
    Negated,  // constant that ADDI/ADCI negate
    IoData,   // classic I/O register by its data-space address (I/O address + 20H)
    Io,       // I/O address
    Rel,      // relative branch target: lo/hi are relative to the instruction's address
    Code,     // absolute code byte address
};

struct FieldShape {
    Kind kind;
    int64_t lo, hi;
};

const FieldShape kFields[FieldCount + 1] = {
    {Kind::Imm, 0, 0},          // unused
    {Kind::Reg, 0, 31},         // 1 Rr
    {Kind::Reg, 0, 31},         // 2 Rd
    {Kind::Imm, 0, 63},         // 3 K of ADIW/SBIW
    {Kind::RegPair, 24, 30},    // 4 Rd of ADIW/SBIW
    {Kind::Imm, 0, 255},        // 5 K
    {Kind::Reg, 16, 31},        // 6 Rd upper half
    {Kind::Imm, 0, 7},          // 7 s
    {Kind::Imm, 0, 7},          // 8 b
    {Kind::Rel, -126, 128},     // 9 conditional branch
    {Kind::IoData, 0x20, 0x3F}, // 10 low I/O, classic
    {Kind::IoData, 0x20, 0x5F}, // 11 I/O, classic
    {Kind::Rel, -4094, 4096},   // 12 relative jump or call
    {Kind::Imm, 0, 63},         // 13 q
    {Kind::Code, 0, 0x7FFFFF},  // 14 absolute code address
    {Kind::Imm, 0, 0xFFFF},     // 15 data-space address
    {Kind::Reg, 0, 31},         // 16 Rd twice
    {Kind::Imm, 0, 255},        // 17 K of CBR
    {Kind::Reg, 16, 31},        // 18 Rr upper half
    {Kind::Reg, 16, 23},        // 19 Rd of FMUL & co
    {Kind::Reg, 16, 23},        // 20 Rr of FMUL & co
    {Kind::RegPair, 0, 31},     // 21 Rd of MOVW
    {Kind::RegPair, 0, 31},     // 22 Rr of MOVW
    {Kind::Negated, 0, 255},    // 23 K of ADDI/ADCI
    {Kind::Imm, 0, 15},         // 24 K of DES
    {Kind::Io, 0, 0x3F},        // 25 I/O
    {Kind::Io, 0, 0x1F},        // 26 low I/O
};

constexpr int32_t kLoc = 0x4000;  // address of every statement encoded here

bool IsRegister(Kind kind) { return kind == Kind::Reg || kind == Kind::RegPair; }

std::string Hex(int64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(v));
    return text;
}

// The operand's value: relative fields take an address.
int64_t Absolute(Kind kind, int64_t v) { return kind == Kind::Rel ? kLoc + v : v; }

std::string OurOperand(Kind kind, int64_t v) {
    const int64_t a = Absolute(kind, v);
    if (IsRegister(kind) && a >= 0 && a <= 31) return "R" + std::to_string(a);
    if (a < 0) return std::to_string(a);
    return "0" + Hex(a) + "H";
}

std::string GnuOperand(Kind kind, int64_t v) {
    switch (kind) {
        case Kind::Reg: return "r" + std::to_string(v);
        case Kind::RegPair: return "r" + std::to_string(v & ~1);
        case Kind::Negated: return "0x" + Hex(-v & 0xFF);
        case Kind::IoData: return "0x" + Hex(v - 0x20);
        case Kind::Rel: {
            const int64_t offset = v - 2;  // from the next instruction
            return offset < 0 ? ".-" + std::to_string(-offset) : ".+" + std::to_string(offset);
        }
        case Kind::Code: return "0x" + Hex(v & ~1);
        default: return "0x" + Hex(v);
    }
}

std::string GnuMnemonic(const std::string& mnemonic) {
    if (mnemonic == "ADDI") return "subi";
    if (mnemonic == "ADCI") return "sbci";
    if (mnemonic == "ESPM") return "spm Z+";
    std::string lower;
    for (char c : mnemonic) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The edges of a field's range and one value between them (even where the
// field drops bit 0, so that both dialects mean the same target).
std::vector<int64_t> EdgeValues(const FieldShape& f) {
    int64_t mid = f.lo + (f.hi - f.lo) / 2;
    if (f.kind == Kind::Rel || f.kind == Kind::Code) mid &= ~int64_t{1};
    return {f.lo, mid, f.hi};
}

struct OracleCase {
    int row;
    std::string ours;
    std::string gnu;
};

std::vector<OracleCase> BuildCases() {
    std::vector<OracleCase> cases;
    for (int row = 1; row <= InstrCount; ++row) {
        const TInstrEntry& entry = InstrTable[row];
        const std::string gnuMnemonic = GnuMnemonic(entry.Mnemonic);
        if (entry.FirstPattern == 0) {
            cases.push_back({row, entry.Mnemonic, gnuMnemonic});
            continue;
        }
        for (int p = entry.FirstPattern; p <= entry.LastPattern; ++p) {
            const TOperandPattern& pattern = OperandPatternTable[p];
            const FieldShape& f1 = kFields[pattern.Field1];
            const FieldShape& f2 = kFields[pattern.Field2];
            const std::vector<int64_t> second = pattern.Field2 ? EdgeValues(f2) : std::vector<int64_t>{0};
            for (int64_t v1 : EdgeValues(f1)) {
                for (int64_t v2 : second) {
                    std::string ours = std::string(entry.Mnemonic) + " " + pattern.LeadText +
                                       OurOperand(f1.kind, v1) + pattern.After1;
                    std::string gnu = gnuMnemonic + " " + pattern.LeadText + GnuOperand(f1.kind, v1) + pattern.After1;
                    if (pattern.Field2) {
                        ours += OurOperand(f2.kind, v2) + pattern.After2;
                        gnu += GnuOperand(f2.kind, v2) + pattern.After2;
                    }
                    cases.push_back({row, ours, gnu});
                }
            }
        }
    }
    return cases;
}

bool HaveGnuTools() { return std::system("command -v avr-as >/dev/null 2>&1 && command -v avr-ld >/dev/null 2>&1") == 0; }

// Assembles all statements in one run; the linked program's bytes, or "" with `log` set.
std::string AssembleWithGnu(const std::vector<OracleCase>& cases, std::string& log) {
    test::TempDir dir;
    std::string source;
    for (const OracleCase& c : cases) source += c.gnu + "\n";
    dir.Write("all.s", source);
    const std::string d = test::QuoteArg(dir.Path().string());
    const std::string cmd = "cd " + d +
                            " && avr-as -mmcu=avrxmega6 -mrmw -mno-skip-bug all.s -o all.o 2>log.txt"
                            " && avr-ld -mavrxmega6 -Ttext=0 all.o -o all.elf 2>>log.txt"
                            " && avr-objcopy -O binary -j .text all.elf all.bin 2>>log.txt";
    if (std::system(cmd.c_str()) != 0) {
        log = dir.Read("log.txt");
        return "";
    }
    return dir.Read("all.bin");
}

uint32_t Word(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

class Oracle : public EncoderFixture {};

TEST_F(Oracle, EveryRowAndPatternAgreesWithGnuBinutils) {
    if (!HaveGnuTools()) GTEST_SKIP() << "avr-as is not installed";
    const std::vector<OracleCase> cases = BuildCases();
    std::string log;
    const std::string bytes = AssembleWithGnu(cases, log);
    ASSERT_FALSE(bytes.empty()) << log;

    size_t at = 0;
    for (const OracleCase& c : cases) {
        SetDevice(InstrTable[c.row].DeviceClass == 2 ? Device::Xmega : Device::Classic);
        ctx->layout.LocCounter = kLoc;
        SetLine(*ctx, c.ours);
        int64_t value = 0;
        int32_t extra = 0, size = 0;
        ASSERT_TRUE(EncodeInstruction(*ctx, value, extra, size, c.row)) << c.ours;
        ASSERT_LE(at + static_cast<size_t>(size), bytes.size()) << c.ours;
        uint32_t gnu = Word(bytes, at);
        if (size == 4) gnu = gnu << 16 | Word(bytes, at + 2);
        EXPECT_EQ(Hex(value), Hex(gnu)) << c.ours << "  vs  " << c.gnu;
        at += static_cast<size_t>(size);
    }
    EXPECT_EQ(at, bytes.size());
}

// Each field admits exactly its range: the edges pass, one beyond them fails.
TEST_F(Oracle, RangeEdgesOfEveryField) {
    ctx->layout.LocCounter = kLoc;
    for (int field = 1; field <= FieldCount; ++field) {
        const FieldShape& f = kFields[field];
        for (const auto& [v, admitted] : {std::pair{f.lo - 1, false}, {f.lo, true}, {f.hi, true}, {f.hi + 1, false}}) {
            SetLine(*ctx, OurOperand(f.kind, v));
            int32_t bits = 0;
            EXPECT_EQ(MatchFieldRowOperand(*ctx, FindField(field, 1), bits), admitted) << "field " << field << " " << ctx->scan.LineText;
        }
    }
}

// A field's bits and its reads of $ are those of its formulas' steps, whichever
// shortcut computes them, at any address, for values in its range and just
// beyond it.
TEST_F(Oracle, FieldBitsAreTheFormulasOwn) {
    for (int field = 1; field <= FieldCount; ++field) {
        const FieldShape& f = kFields[field];
        const TOperandField& row = OperandFieldTable[field];
        int64_t locationReads = 0;
        for (const char* text : {row.Formula, row.Minimum, row.Maximum}) locationReads += CompileFormula(text).readsLocation;
        for (const int32_t loc : {0, kLoc, 0x7FFFE}) {
            for (const int64_t v : {f.lo - 1, f.lo, (f.lo + f.hi) / 2, f.hi, f.hi + 1}) {
                ctx->layout.LocCounter = loc;
                SetLine(*ctx, OurOperand(f.kind, v));
                const int64_t readsBefore = ctx->isa.FormulaLocationReads;
                int32_t bits = 0;
                MatchFieldRowOperand(*ctx, FindField(field, 1), bits);
                const auto operand = static_cast<int32_t>(Absolute(f.kind, v));
                EXPECT_EQ(bits, EvaluateSteps(CompileFormula(row.Formula), operand, loc)) << "field " << field << " at " << loc;
                EXPECT_EQ(ctx->isa.FormulaLocationReads - readsBefore, locationReads) << "field " << field;
            }
        }
    }
}

}  // namespace
}  // namespace vantor
