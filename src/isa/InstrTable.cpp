// The AVR instruction set as three constant tables, and the lookups on them.
#include "isa/InstrTable.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/Context.h"

namespace vantor {

// Mnemonic, OperandPrefix, FirstPattern, LastPattern, FirstPattern2, LastPattern2,
// Opcode, ExtraValue, Size, DeviceClass. Sorted by mnemonic (character codes).
const TInstrEntry InstrTable[InstrCount + 1] = {
    {"", "", 0, 0, 0, 0, 0x0000, 0, 0, 0},  // row 0: unused
    {"ADC",    "",  1,  1, 0, 0, 0x1C00,     0, 2, 0},  // 1
    {"ADCI",   "", 46, 46, 0, 0, 0x4000,     0, 2, 0},  // 2, pseudo: SBCI with the negated constant
    {"ADD",    "",  1,  1, 0, 0, 0x0C00,     0, 2, 0},  // 3
    {"ADDI",   "", 46, 46, 0, 0, 0x5000,     0, 2, 0},  // 4, pseudo: SUBI with the negated constant
    {"ADIW",   "",  2,  2, 0, 0, 0x9600,     0, 2, 0},  // 5
    {"AND",    "",  1,  1, 0, 0, 0x2000,     0, 2, 0},  // 6
    {"ANDI",   "",  3,  3, 0, 0, 0x7000,     0, 2, 0},  // 7
    {"ASR",    "",  4,  4, 0, 0, 0x9405,     0, 2, 0},  // 8
    {"BCLR",   "",  5,  5, 0, 0, 0x9488,     0, 2, 0},  // 9
    {"BLD",    "",  6,  6, 0, 0, 0xF800,     0, 2, 0},  // 10
    {"BRBC",   "",  7,  7, 0, 0, 0xF400,     0, 2, 0},  // 11
    {"BRBS",   "",  7,  7, 0, 0, 0xF000,     0, 2, 0},  // 12
    {"BRCC",   "",  8,  8, 0, 0, 0xF400,     0, 2, 0},  // 13, same code as BRSH
    {"BRCS",   "",  8,  8, 0, 0, 0xF000,     0, 2, 0},  // 14, same code as BRLO
    {"BREAK",  "",  0,  0, 0, 0, 0x9598,     0, 2, 0},  // 15
    {"BREQ",   "",  8,  8, 0, 0, 0xF001,     0, 2, 0},  // 16
    {"BRGE",   "",  8,  8, 0, 0, 0xF404,     0, 2, 0},  // 17
    {"BRHC",   "",  8,  8, 0, 0, 0xF405,     0, 2, 0},  // 18
    {"BRHS",   "",  8,  8, 0, 0, 0xF005,     0, 2, 0},  // 19
    {"BRID",   "",  8,  8, 0, 0, 0xF407,     0, 2, 0},  // 20
    {"BRIE",   "",  8,  8, 0, 0, 0xF007,     0, 2, 0},  // 21
    {"BRLO",   "",  8,  8, 0, 0, 0xF000,     0, 2, 0},  // 22, same code as BRCS
    {"BRLT",   "",  8,  8, 0, 0, 0xF004,     0, 2, 0},  // 23
    {"BRMI",   "",  8,  8, 0, 0, 0xF002,     0, 2, 0},  // 24
    {"BRNE",   "",  8,  8, 0, 0, 0xF401,     0, 2, 0},  // 25
    {"BRPL",   "",  8,  8, 0, 0, 0xF402,     0, 2, 0},  // 26
    {"BRSH",   "",  8,  8, 0, 0, 0xF400,     0, 2, 0},  // 27, same code as BRCC
    {"BRTC",   "",  8,  8, 0, 0, 0xF406,     0, 2, 0},  // 28
    {"BRTS",   "",  8,  8, 0, 0, 0xF006,     0, 2, 0},  // 29
    {"BRVC",   "",  8,  8, 0, 0, 0xF403,     0, 2, 0},  // 30
    {"BRVS",   "",  8,  8, 0, 0, 0xF003,     0, 2, 0},  // 31
    {"BSET",   "",  5,  5, 0, 0, 0x9408,     0, 2, 0},  // 32
    {"BST",    "",  6,  6, 0, 0, 0xFA00,     0, 2, 0},  // 33
    {"CALL",   "", 39, 39, 0, 0, 0x940E0000, 0, 4, 0},  // 34
    {"CBI",    "",  9,  9, 0, 0, 0x9800,     0, 2, 1},  // 35
    {"CBI",    "", 50, 50, 0, 0, 0x9800,     0, 2, 2},  // 36
    {"CBR",    "", 10, 10, 0, 0, 0x7000,     0, 2, 0},  // 37, ANDI with the complemented constant
    {"CLC",    "",  0,  0, 0, 0, 0x9488,     0, 2, 0},  // 38
    {"CLH",    "",  0,  0, 0, 0, 0x94D8,     0, 2, 0},  // 39
    {"CLI",    "",  0,  0, 0, 0, 0x94F8,     0, 2, 0},  // 40
    {"CLN",    "",  0,  0, 0, 0, 0x94A8,     0, 2, 0},  // 41
    {"CLR",    "", 36, 36, 0, 0, 0x2400,     0, 2, 0},  // 42, EOR Rd,Rd
    {"CLS",    "",  0,  0, 0, 0, 0x94C8,     0, 2, 0},  // 43
    {"CLT",    "",  0,  0, 0, 0, 0x94E8,     0, 2, 0},  // 44
    {"CLV",    "",  0,  0, 0, 0, 0x94B8,     0, 2, 0},  // 45
    {"CLZ",    "",  0,  0, 0, 0, 0x9498,     0, 2, 0},  // 46
    {"COM",    "",  4,  4, 0, 0, 0x9400,     0, 2, 0},  // 47
    {"CP",     "",  1,  1, 0, 0, 0x1400,     0, 2, 0},  // 48
    {"CPC",    "",  1,  1, 0, 0, 0x0400,     0, 2, 0},  // 49
    {"CPI",    "",  3,  3, 0, 0, 0x3000,     0, 2, 0},  // 50
    {"CPSE",   "",  1,  1, 0, 0, 0x1000,     0, 2, 0},  // 51
    {"DEC",    "",  4,  4, 0, 0, 0x940A,     0, 2, 0},  // 52
    {"DES",    "", 47, 47, 0, 0, 0x940B,     0, 2, 0},  // 53
    {"EICALL", "",  0,  0, 0, 0, 0x9519,     0, 2, 0},  // 54
    {"EIJMP",  "",  0,  0, 0, 0, 0x9419,     0, 2, 0},  // 55
    {"ELPM",   "",  0,  0, 0, 0, 0x95D8,     0, 2, 0},  // 56, no operands
    {"ELPM",   "", 44, 45, 0, 0, 0x9006,     0, 2, 0},  // 57, operand form
    {"EOR",    "",  1,  1, 0, 0, 0x2400,     0, 2, 0},  // 58
    {"ESPM",   "",  0,  0, 0, 0, 0x95F8,     0, 2, 0},  // 59, post-increment form of SPM
    {"FMUL",   "", 42, 42, 0, 0, 0x0308,     0, 2, 0},  // 60
    {"FMULS",  "", 42, 42, 0, 0, 0x0380,     0, 2, 0},  // 61
    {"FMULSU", "", 42, 42, 0, 0, 0x0388,     0, 2, 0},  // 62
    {"ICALL",  "",  0,  0, 0, 0, 0x9509,     0, 2, 0},  // 63
    {"IJMP",   "",  0,  0, 0, 0, 0x9409,     0, 2, 0},  // 64
    {"IN",     "", 11, 11, 0, 0, 0xB000,     0, 2, 1},  // 65
    {"IN",     "", 49, 49, 0, 0, 0xB000,     0, 2, 2},  // 66
    {"INC",    "",  4,  4, 0, 0, 0x9403,     0, 2, 0},  // 67
    {"JMP",    "", 39, 39, 0, 0, 0x940C0000, 0, 4, 0},  // 68
    {"LAC",    "", 51, 51, 0, 0, 0x0006,     0, 2, 0},  // 69
    {"LAS",    "", 51, 51, 0, 0, 0x0005,     0, 2, 0},  // 70
    {"LAT",    "", 51, 51, 0, 0, 0x0007,     0, 2, 0},  // 71
    {"LD",     "", 12, 20, 0, 0, 0x0000,     0, 2, 0},  // 72
    {"LDD",    "", 21, 22, 0, 0, 0x0000,     0, 2, 0},  // 73
    {"LDI",    "",  3,  3, 0, 0, 0xE000,     0, 2, 0},  // 74
    {"LDS",    "", 37, 37, 0, 0, 0x90000000, 0, 4, 0},  // 75
    {"LPM",    "",  0,  0, 0, 0, 0x95C8,     0, 2, 0},  // 76, no operands
    {"LPM",    "", 44, 45, 0, 0, 0x9004,     0, 2, 0},  // 77, operand form
    {"LSL",    "", 36, 36, 0, 0, 0x0C00,     0, 2, 0},  // 78, ADD Rd,Rd
    {"LSR",    "",  4,  4, 0, 0, 0x9406,     0, 2, 0},  // 79
    {"MOV",    "",  1,  1, 0, 0, 0x2C00,     0, 2, 0},  // 80
    {"MOVW",   "", 43, 43, 0, 0, 0x0100,     0, 2, 0},  // 81
    {"MUL",    "",  1,  1, 0, 0, 0x9C00,     0, 2, 0},  // 82
    {"MULS",   "", 41, 41, 0, 0, 0x0200,     0, 2, 0},  // 83
    {"MULSU",  "", 42, 42, 0, 0, 0x0300,     0, 2, 0},  // 84
    {"NEG",    "",  4,  4, 0, 0, 0x9401,     0, 2, 0},  // 85
    {"NOP",    "",  0,  0, 0, 0, 0x0000,     0, 2, 0},  // 86
    {"OR",     "",  1,  1, 0, 0, 0x2800,     0, 2, 0},  // 87
    {"ORI",    "",  3,  3, 0, 0, 0x6000,     0, 2, 0},  // 88
    {"OUT",    "", 40, 40, 0, 0, 0xB800,     0, 2, 1},  // 89
    {"OUT",    "", 48, 48, 0, 0, 0xB800,     0, 2, 2},  // 90
    {"POP",    "",  4,  4, 0, 0, 0x900F,     0, 2, 0},  // 91
    {"PUSH",   "",  4,  4, 0, 0, 0x920F,     0, 2, 0},  // 92
    {"RCALL",  "", 23, 23, 0, 0, 0xD000,     0, 2, 0},  // 93
    {"RET",    "",  0,  0, 0, 0, 0x9508,     0, 2, 0},  // 94
    {"RETI",   "",  0,  0, 0, 0, 0x9518,     0, 2, 0},  // 95
    {"RJMP",   "", 23, 23, 0, 0, 0xC000,     0, 2, 0},  // 96
    {"ROL",    "", 36, 36, 0, 0, 0x1C00,     0, 2, 0},  // 97, ADC Rd,Rd
    {"ROR",    "",  4,  4, 0, 0, 0x9407,     0, 2, 0},  // 98
    {"SBC",    "",  1,  1, 0, 0, 0x0800,     0, 2, 0},  // 99
    {"SBCI",   "",  3,  3, 0, 0, 0x4000,     0, 2, 0},  // 100
    {"SBI",    "",  9,  9, 0, 0, 0x9A00,     0, 2, 1},  // 101
    {"SBI",    "", 50, 50, 0, 0, 0x9A00,     0, 2, 2},  // 102
    {"SBIC",   "",  9,  9, 0, 0, 0x9900,     0, 2, 1},  // 103
    {"SBIC",   "", 50, 50, 0, 0, 0x9900,     0, 2, 2},  // 104
    {"SBIS",   "",  9,  9, 0, 0, 0x9B00,     0, 2, 1},  // 105
    {"SBIS",   "", 50, 50, 0, 0, 0x9B00,     0, 2, 2},  // 106
    {"SBIW",   "",  2,  2, 0, 0, 0x9700,     0, 2, 0},  // 107
    {"SBR",    "",  3,  3, 0, 0, 0x6000,     0, 2, 0},  // 108, same code as ORI
    {"SBRC",   "",  6,  6, 0, 0, 0xFC00,     0, 2, 0},  // 109
    {"SBRS",   "",  6,  6, 0, 0, 0xFE00,     0, 2, 0},  // 110
    {"SEC",    "",  0,  0, 0, 0, 0x9408,     0, 2, 0},  // 111
    {"SEH",    "",  0,  0, 0, 0, 0x9458,     0, 2, 0},  // 112
    {"SEI",    "",  0,  0, 0, 0, 0x9478,     0, 2, 0},  // 113
    {"SEN",    "",  0,  0, 0, 0, 0x9428,     0, 2, 0},  // 114
    {"SER",    "", 24, 24, 0, 0, 0xEF0F,     0, 2, 0},  // 115, LDI Rd,FFH
    {"SES",    "",  0,  0, 0, 0, 0x9448,     0, 2, 0},  // 116
    {"SET",    "",  0,  0, 0, 0, 0x9468,     0, 2, 0},  // 117
    {"SEV",    "",  0,  0, 0, 0, 0x9438,     0, 2, 0},  // 118
    {"SEZ",    "",  0,  0, 0, 0, 0x9418,     0, 2, 0},  // 119
    {"SLEEP",  "",  0,  0, 0, 0, 0x9588,     0, 2, 0},  // 120
    {"SPM",    "",  0,  0, 0, 0, 0x95E8,     0, 2, 0},  // 121
    {"ST",     "", 25, 33, 0, 0, 0x0000,     0, 2, 0},  // 122
    {"STD",    "", 34, 35, 0, 0, 0x0000,     0, 2, 0},  // 123
    {"STS",    "", 38, 38, 0, 0, 0x92000000, 0, 4, 0},  // 124
    {"SUB",    "",  1,  1, 0, 0, 0x1800,     0, 2, 0},  // 125
    {"SUBI",   "",  3,  3, 0, 0, 0x5000,     0, 2, 0},  // 126
    {"SWAP",   "",  4,  4, 0, 0, 0x9402,     0, 2, 0},  // 127
    {"TST",    "", 36, 36, 0, 0, 0x2000,     0, 2, 0},  // 128, AND Rd,Rd
    {"WDR",    "",  0,  0, 0, 0, 0x95A8,     0, 2, 0},  // 129
    {"XCH",    "", 51, 51, 0, 0, 0x0004,     0, 2, 0},  // 130
};

// Number, LeadText, Field1, After1, Field2, After2, Field3, After3, Field4, After4,
// Opcode, ExtraValue, Size.
const TOperandPattern OperandPatternTable[PatternCount + 1] = {
    { 0, "",     0, "",     0, "", 0, "", 0, "", 0x0000,     0, 0},  // unused
    { 1, "",     2, ",",    1, "", 0, "", 0, "", 0x0000,     0, 2},  // {2},{1}
    { 2, "",     4, ",",    3, "", 0, "", 0, "", 0x0000,     0, 2},  // {4},{3}
    { 3, "",     6, ",",    5, "", 0, "", 0, "", 0x0000,     0, 2},  // {6},{5}
    { 4, "",     2, "",     0, "", 0, "", 0, "", 0x0000,     0, 2},  // {2}
    { 5, "",     7, "",     0, "", 0, "", 0, "", 0x0000,     0, 2},  // {7}
    { 6, "",     2, ",",    8, "", 0, "", 0, "", 0x0000,     0, 2},  // {2},{8}
    { 7, "",     8, ",",    9, "", 0, "", 0, "", 0x0000,     0, 2},  // {8},{9}
    { 8, "",     9, "",     0, "", 0, "", 0, "", 0x0000,     0, 2},  // {9}
    { 9, "",    10, ",",    8, "", 0, "", 0, "", 0x0000,     0, 2},  // {10},{8}
    {10, "",     6, ",",   17, "", 0, "", 0, "", 0x0000,     0, 2},  // {6},{17}
    {11, "",     2, ",",   11, "", 0, "", 0, "", 0x0000,     0, 2},  // {2},{11}
    {12, "",     2, ",X+",  0, "", 0, "", 0, "", 0x900D,     0, 2},  // {2},X+
    {13, "",     2, ",-X",  0, "", 0, "", 0, "", 0x900E,     0, 2},  // {2},-X
    {14, "",     2, ",X",   0, "", 0, "", 0, "", 0x900C,     0, 2},  // {2},X
    {15, "",     2, ",Y+",  0, "", 0, "", 0, "", 0x9009,     0, 2},  // {2},Y+
    {16, "",     2, ",-Y",  0, "", 0, "", 0, "", 0x900A,     0, 2},  // {2},-Y
    {17, "",     2, ",Y",   0, "", 0, "", 0, "", 0x8008,     0, 2},  // {2},Y
    {18, "",     2, ",Z+",  0, "", 0, "", 0, "", 0x9001,     0, 2},  // {2},Z+
    {19, "",     2, ",-Z",  0, "", 0, "", 0, "", 0x9002,     0, 2},  // {2},-Z
    {20, "",     2, ",Z",   0, "", 0, "", 0, "", 0x8000,     0, 2},  // {2},Z
    {21, "",     2, ",Y+", 13, "", 0, "", 0, "", 0x8008,     0, 2},  // {2},Y+{13}
    {22, "",     2, ",Z+", 13, "", 0, "", 0, "", 0x8000,     0, 2},  // {2},Z+{13}
    {23, "",    12, "",     0, "", 0, "", 0, "", 0x0000,     0, 2},  // {12}
    {24, "",     6, "",     0, "", 0, "", 0, "", 0x0000,     0, 2},  // {6}
    {25, "X,",   2, "",     0, "", 0, "", 0, "", 0x920C,     0, 2},  // X,{2}
    {26, "X+,",  2, "",     0, "", 0, "", 0, "", 0x920D,     0, 2},  // X+,{2}
    {27, "-X,",  2, "",     0, "", 0, "", 0, "", 0x920E,     0, 2},  // -X,{2}
    {28, "Y,",   2, "",     0, "", 0, "", 0, "", 0x8208,     0, 2},  // Y,{2}
    {29, "Y+,",  2, "",     0, "", 0, "", 0, "", 0x9209,     0, 2},  // Y+,{2}
    {30, "-Y,",  2, "",     0, "", 0, "", 0, "", 0x920A,     0, 2},  // -Y,{2}
    {31, "Z,",   2, "",     0, "", 0, "", 0, "", 0x8200,     0, 2},  // Z,{2}
    {32, "Z+,",  2, "",     0, "", 0, "", 0, "", 0x9201,     0, 2},  // Z+,{2}
    {33, "-Z,",  2, "",     0, "", 0, "", 0, "", 0x9202,     0, 2},  // -Z,{2}
    {34, "Y+",  13, ",",    2, "", 0, "", 0, "", 0x8208,     0, 2},  // Y+{13},{2}
    {35, "Z+",  13, ",",    2, "", 0, "", 0, "", 0x8200,     0, 2},  // Z+{13},{2}
    {36, "",    16, "",     0, "", 0, "", 0, "", 0x0000,     0, 2},  // {16}
    {37, "",     2, ",",   15, "", 0, "", 0, "", 0x0000,     0, 2},  // {2},{15}
    {38, "",    15, ",",    2, "", 0, "", 0, "", 0x0000,     0, 2},  // {15},{2}
    {39, "",    14, "",     0, "", 0, "", 0, "", 0x90000000, 0, 4},  // {14}
    {40, "",    11, ",",    2, "", 0, "", 0, "", 0x0000,     0, 2},  // {11},{2}
    {41, "",     6, ",",   18, "", 0, "", 0, "", 0x0000,     0, 2},  // {6},{18}
    {42, "",    19, ",",   20, "", 0, "", 0, "", 0x0000,     0, 2},  // {19},{20}
    {43, "",    21, ",",   22, "", 0, "", 0, "", 0x0000,     0, 2},  // {21},{22}
    {44, "",     2, ",Z+",  0, "", 0, "", 0, "", 0x0001,     0, 2},  // {2},Z+
    {45, "",     2, ",Z",   0, "", 0, "", 0, "", 0x0000,     0, 2},  // {2},Z
    {46, "",     6, ",",   23, "", 0, "", 0, "", 0x0000,     0, 2},  // {6},{23}
    {47, "",    24, "",     0, "", 0, "", 0, "", 0x0000,     0, 2},  // {24}
    {48, "",    25, ",",    2, "", 0, "", 0, "", 0x0000,     0, 2},  // {25},{2}
    {49, "",     2, ",",   25, "", 0, "", 0, "", 0x0000,     0, 2},  // {2},{25}
    {50, "",    26, ",",    8, "", 0, "", 0, "", 0x0000,     0, 2},  // {26},{8}
    {51, "Z,",   2, "",     0, "", 0, "", 0, "", 0x9200,     0, 2},  // Z,{2}
};

// Number, BitOffset, Width, Formula, Minimum, Maximum.
const TOperandField OperandFieldTable[FieldCount + 1] = {
    { 0,  0,  0, "",                                       "",       ""},          // unused
    { 1,  0, 16, "(#&0FH)+((#<5)&200H)",                    "0",      "1FH"       },  // Rr, register 0..31
    { 2,  0, 16, "#<4",                                     "0",      "1FH"       },  // Rd, register 0..31
    { 3,  0, 16, "(#&0FH)+((#<2)&C0H)",                     "0",      "3FH"       },  // K, constant 0..63 of ADIW/SBIW
    { 4,  0, 16, "(((#-24)/2)<4)&30H",                      "24",     "30"        },  // Rd of ADIW/SBIW, register 24..30
    { 5,  0, 16, "((#<4)&F00H)+(#&0FH)",                    "0",      "FFH"       },  // K, constant 0..255
    { 6,  0, 16, "(#&0FH)<4",                               "10H",    "1FH"       },  // Rd, register 16..31
    { 7,  0, 16, "(#&07H)<4",                               "00H",    "07H"       },  // s, status bit 0..7
    { 8,  0, 16, "(#&07H)",                                 "00H",    "07H"       },  // b, bit number 0..7
    { 9,  0, 16, "((#-$-2)&FEH)<2",                         "$-126",  "$+128"     },  // k, conditional-branch target as a byte address
    {10,  0, 16, "(#&1FH)<3",                               "20H",    "3FH"       },  // A, data-space address 20H..3FH of a low I/O register
    {11,  0, 16, "(#&0FH)+(((#-20H)<5)&600H)",              "20H",    "5FH"       },  // A, data-space address 20H..5FH of an I/O register
    {12,  0, 16, "((#-$-2)&1FFFH)>1",                       "$-4094", "$+4096"    },  // k, relative jump or call target as a byte address
    {13,  0, 16, "(#&07H)+((#<7)&C00H)+((#<8)&2000H)",      "0",      "3FH"       },  // q, displacement 0..63
    {14,  0, 32, "((#&7C0000H)<2)+((#&3FFFFH)>1)",          "0",      "07FFFFFH"  },  // k, absolute code address as a byte address
    {15, 16, 16, "#",                                       "0",      "FFFFH"     },  // k, data-space address 0..FFFFH
    {16,  0, 16, "(#&0FH)+((#<5)&200H)+(#<4)",              "0",      "1FH"       },  // Rd, register 0..31, written into both the Rd and the Rr bits
    {17,  0, 16, "(!(#<4)&F00H)+(!#&0FH)",                  "0",      "FFH"       },  // K, constant 0..255, complemented
    {18,  0, 16, "(#&0FH)",                                 "10H",    "1FH"       },  // Rr, register 16..31
    {19,  0, 16, "(#&07H)<4",                               "10H",    "17H"       },  // Rd, register 16..23
    {20,  0, 16, "(#&07H)",                                 "10H",    "17H"       },  // Rr, register 16..23
    {21,  0, 16, "((#/2)&0FH)<4",                           "0",      "1FH"       },  // Rd of MOVW, register 0..31 halved
    {22,  0, 16, "((#/2)&0FH)",                             "0",      "1FH"       },  // Rr of MOVW, register 0..31 halved
    {23,  0, 16, "((-#<4)&F00H)+((-#)&0FH)",                "0",      "FFH"       },  // K, constant 0..255, negated
    {24,  0, 16, "(#&0FH)<4",                               "00H",    "0FH"       },  // K, constant 0..15 of DES
    {25,  0, 16, "(#&0FH)+((#<5)&600H)",                    "00H",    "3FH"       },  // A, I/O address 00H..3FH
    {26,  0, 16, "(#&1FH)<3",                               "00H",    "1FH"       },  // A, I/O address 00H..1FH
};

namespace {

bool ClassFits(bool xmegaFamily, uint8_t deviceClass) {
    switch (deviceClass) {
        case 1: return !xmegaFamily;
        case 2: return xmegaFamily;
        default: return true;
    }
}

// A halving search with a fixed start and a probe budget. Twin rows of one
// mnemonic are told apart by the device class: a row that does not fit moves
// the probe one row towards the row that does (class 1 stands before class 2).
int SearchMnemonic(bool xmegaFamily, const char* name, int lower) {
    if (lower < 1 || lower > InstrCount) return 0;
    int probe = lower + (InstrCount - lower) / 2;
    int step = probe / 2;
    int budget = 10;
    for (;;) {
        if (probe < 1 || probe > InstrCount) return 0;
        const TInstrEntry& row = InstrTable[probe];
        // Compares as unsigned char; the first letters alone settle most probes.
        int order = static_cast<unsigned char>(row.Mnemonic[0]) - static_cast<unsigned char>(name[0]);
        if (order == 0) order = std::strcmp(row.Mnemonic, name);
        if (order == 0 && ClassFits(xmegaFamily, row.DeviceClass)) return probe >= lower ? probe : 0;
        if (order > 0) {
            probe -= step;
        } else if (order < 0) {
            probe += step;
        } else {
            probe += xmegaFamily ? 1 : -1;
        }
        step /= 2;
        if (step == 0) {
            step = 1;
            if (--budget == 0) return 0;
        }
    }
}

}  // namespace

TMnemonicIndex::TMnemonicIndex() {
    for (int row = 1; row <= InstrCount; ++row) {
        const char* const name = InstrTable[row].Mnemonic;
        const size_t size = ShortLength(name);
        if (size == 0 || size > 8) continue;
        const uint64_t key = KeyOf(name, size);
        size_t i = SlotOf(key);
        while (slots_[i].Key != 0 && slots_[i].Key != key) i = (i + 1) % Slots;
        if (slots_[i].Key != 0) continue;  // the twin of a row already there
        slots_[i].Key = key;
        slots_[i].Found[0] = static_cast<uint8_t>(SearchMnemonic(false, name, 1));
        slots_[i].Found[1] = static_cast<uint8_t>(SearchMnemonic(true, name, 1));
    }
}

int TMnemonicIndex::FromRowOne(bool xmegaFamily, const char* name) const {
    const size_t size = ShortLength(name);
    if (size > 8) return SearchMnemonic(xmegaFamily, name, 1);
    const int row = size == 0 ? -1 : Find(xmegaFamily, KeyOf(name, size));
    return row >= 0 ? row : 0;
}

size_t TMnemonicIndex::ShortLength(const char* name) {
    size_t n = 0;
    while (n < 9 && name[n] != '\0') ++n;
    return n;
}

uint64_t TMnemonicIndex::KeyOf(const char* p, size_t n) {
    // Two overlapping halves: the bytes they share are the same, so an or joins them.
    if (n >= 4) return LoadLittle<4>(p) | LoadLittle<4>(p + n - 4) << 8 * (n - 4);
    if (n >= 2) return LoadLittle<2>(p) | LoadLittle<2>(p + n - 2) << 8 * (n - 2);
    return static_cast<unsigned char>(p[0]);
}

// Built before main: every statement's mnemonic is looked up here, and a
// local static would test its guard each time.
const TMnemonicIndex kMnemonicIndex;

int FindMnemonic(const Context& ctx, const char* name, int lower) {
    const bool xmegaFamily = XmegaFamily(ctx);
    if (lower != 1) return SearchMnemonic(xmegaFamily, name, lower);
    return kMnemonicIndex.FromRowOne(xmegaFamily, name);
}

namespace {

// Out of line, so that a lookup the index answers needs no room for the copy.
[[gnu::noinline]] int FindTerminatedCopy(const Context& ctx, std::string_view name) {
    return FindMnemonic(ctx, std::string(name).c_str(), 1);
}

}  // namespace

int FindMnemonic(const Context& ctx, std::string_view name) {
    const int row = kMnemonicIndex.FromView(XmegaFamily(ctx), name);
    return row >= 0 ? row : FindTerminatedCopy(ctx, name);
}

int WalkPatterns(int number, int from) {
    if (from < 1) return 0;
    for (int i = from; i <= PatternCount; ++i)
        if (OperandPatternTable[i].Number == number) return i;
    return 0;
}

int WalkFields(int number, int from) {
    if (from < 1) return 0;
    for (int i = from; i <= FieldCount; ++i)
        if (OperandFieldTable[i].Number == number) return i;
    return 0;
}

}  // namespace vantor
