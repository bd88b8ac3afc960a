#include "asm/Expression.h"

#include <string_view>

#include "asm/RegisterOperand.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/TextHash.h"

namespace vantor {

namespace {

// Values wrap modulo 2^64: all arithmetic is done on uint64_t.
int64_t Signed(uint64_t v) { return static_cast<int64_t>(v); }
uint64_t Bits(int64_t v) { return static_cast<uint64_t>(v); }

enum class OpKind { Not, And, Or, ShiftLeft, ShiftRight, RotateLeft, RotateRight };

struct NamedOperator {
    std::string_view pattern;  // the word with one blank on each side
    OpKind kind;
    uint64_t mask;  // shifts: kept bits of the result
    int width;      // rotations: width in bits
};

// In the order in which they are tried.
constexpr NamedOperator kNamedOperators[] = {
    {" NOT ", OpKind::Not, 0, 0},
    {" AND ", OpKind::And, 0, 0},
    {" OR ", OpKind::Or, 0, 0},
    {" SHRB ", OpKind::ShiftRight, 0xFF, 0},
    {" SHLB ", OpKind::ShiftLeft, 0xFF, 0},
    {" SHLW ", OpKind::ShiftLeft, 0xFFFF, 0},
    {" SHL64 ", OpKind::ShiftLeft, ~0ULL, 0},
    {" SHRW ", OpKind::ShiftRight, 0xFFFF, 0},
    {" SHR64 ", OpKind::ShiftRight, ~0ULL, 0},
    {" SHLD ", OpKind::ShiftLeft, 0xFFFFFFFFULL, 0},
    {" SHRD ", OpKind::ShiftRight, 0xFFFFFFFFULL, 0},
    {" RORB ", OpKind::RotateRight, 0, 8},
    {" ROLB ", OpKind::RotateLeft, 0, 8},
    {" ROLW ", OpKind::RotateLeft, 0, 16},
    {" RORW ", OpKind::RotateRight, 0, 16},
    {" ROLD ", OpKind::RotateLeft, 0, 32},
    {" RORD ", OpKind::RotateRight, 0, 32},
};

// Whether a pattern that occurs at `at` in the line also occurs before it.
// Compared in place, without a library call: the patterns are a few characters
// that begin with a blank, and only a blank can start one.
bool OccursBefore(std::string_view line, size_t at, std::string_view pattern) {
    for (size_t i = 0; i < at; ++i) {
        if (line[i] == ' ' && SameText(line.data() + i, pattern.data(), pattern.size())) return true;
    }
    return false;
}

// The operator that applies at LinePos: its blank-word-blank text must start one
// character before LinePos and that must be its first occurrence in the whole
// line. Two different words can never both start at one place, so checking the
// text at LinePos first finds the same operator as trying each word's first
// occurrence in table order, without searching the line seventeen times.
const NamedOperator* FindNamedOperator(const ScannerState& s) {
    if (s.LinePos < 2) return nullptr;
    const std::string_view line(s.LineText);
    const size_t at = static_cast<size_t>(s.LinePos) - 2;
    // Every pattern begins with a blank: most expressions end at a comma.
    if (at >= line.size() || line[at] != ' ') return nullptr;
    // The letter after the blank rules out most words without a comparison;
    // the text at `at` is the first occurrence when none starts before it.
    const char letter = at + 1 < line.size() ? line[at + 1] : '\0';
    for (const NamedOperator& op : kNamedOperators) {
        const size_t size = op.pattern.size();
        if (op.pattern[1] != letter || at + size > line.size() || !SameText(line.data() + at, op.pattern.data(), size)) {
            continue;
        }
        return OccursBefore(line, at, op.pattern) ? nullptr : &op;
    }
    return nullptr;
}

// NextTokenView over the operator word that FindNamedOperator found at
// LinePos. On a line that is the whole of LineText the token ends at the blank
// that closes the operator's pattern, so the word need not be scanned again.
void SkipOperatorWord(Context& ctx, const NamedOperator& op) {
    auto& s = ctx.scan;
    if (static_cast<size_t>(s.LineLen) == s.LineText.size()) {
        s.LinePos += static_cast<int32_t>(op.pattern.size()) - 2;
    } else {
        NextTokenView(ctx);
    }
}

// One bit at a time as the language defines it: a right rotation also pulls
// bits from above the width into it. After 64 steps no such bit is left (and
// for a left rotation they never mattered), so from then on the value repeats
// every `width` steps and the count can be cut down.
uint64_t Rotate(uint64_t v, int64_t right, int width, bool toLeft) {
    const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(Bits(right)));
    int32_t steps = 0;
    if (count > 0) steps = count <= 64 ? count : 64 + (count - 64) % width;
    const uint64_t top = 1ULL << (width - 1);
    for (int32_t i = 0; i < steps; ++i) {
        if (toLeft) {
            const bool carry = (v & top) != 0;
            v = (v << 1) | (carry ? 1u : 0u);
        } else {
            const bool carry = (v & 1u) != 0;
            v = (v >> 1) | (carry ? top : 0u);
        }
    }
    return v & ((top << 1) - 1);
}

int64_t Apply(const NamedOperator& op, int64_t left, int64_t right) {
    const uint64_t l = Bits(left);
    const unsigned n = static_cast<unsigned>(Bits(right) & 63u);
    switch (op.kind) {
        case OpKind::Not: return Signed(~l);
        case OpKind::And: return Signed(l & Bits(right));
        case OpKind::Or: return Signed(l | Bits(right));
        case OpKind::ShiftLeft: return Signed((l << n) & op.mask);
        case OpKind::ShiftRight: return Signed((l >> n) & op.mask);
        case OpKind::RotateLeft: return Signed(Rotate(l, right, op.width, true));
        case OpKind::RotateRight: return Signed(Rotate(l, right, op.width, false));
    }
    return left;
}

// After an operand failed: hand back the whole operand text from the start of
// the expression up to the next ",", "/" or ";", and move LinePos past that
// delimiter (past the end of the line when there is none).
bool RecoverOperandText(Context& ctx, int32_t start, std::string_view& token) {
    auto& s = ctx.scan;
    s.LinePos = start;
    while (s.LinePos <= s.LineLen && s.At(s.LinePos) == ' ') ++s.LinePos;
    const int32_t first = s.LinePos;
    while (s.LinePos <= s.LineLen && !EndsExpression(s.At(s.LinePos))) ++s.LinePos;
    token = {};
    if (s.LinePos > first) {
        token = std::string_view(s.LineText).substr(static_cast<size_t>(first) - 1, static_cast<size_t>(s.LinePos - first));
    }
    ++s.LinePos;
    return false;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }
unsigned HexValue(unsigned char c) { return IsDigit(c) ? c - '0' : c - 'A' + 10u; }

// The record the dictionary holds for a name; null when there is none.
const TStatement* FindRecord(Context& ctx, std::string_view name) {
    const int reg = RegisterNumber(name);
    if (reg >= 0 && ctx.isa.RegisterRecords[reg] != nullptr) return ctx.isa.RegisterRecords[reg];
    const TSymbolDict::Entry* e = ctx.sym.SymbolDict.find(name);
    if (e == nullptr) return nullptr;
    if (reg >= 0) ctx.isa.RegisterRecords[reg] = e->second;
    return e->second;
}

// The dictionary lookup behind LookupSymbol, on a view of the name.
bool LookupName(Context& ctx, std::string_view name, int64_t& value) {
    const TStatement* record = FindRecord(ctx, name);
    if (record == nullptr) {
        ctx.expr.LastSymKind = ' ';
        ++ctx.expr.LookupFailures;
        return false;
    }
    return TakeRecord(ctx, *record, value);
}

bool HasSign(std::string_view t) {
    for (const char c : t) {
        if (c == '+' || c == '-') return true;
    }
    return false;
}

// The digits of `digits` in base 10 or 16 (upper-case letters): false when
// one is not such a digit. `significant` counts those after the leading zeros,
// `v` is their value (wrapped when more than fit).
bool ReadDigits(std::string_view digits, unsigned base, size_t& significant, uint64_t& v) {
    significant = 0;
    v = 0;
    for (const char ch : digits) {
        const auto c = static_cast<unsigned char>(ch);
        if (base == 16 ? !IsHexDigit(c) : !IsDigit(c)) return false;
        if (significant == 0 && c == '0') continue;
        ++significant;
        v = v * base + HexValue(c);
    }
    return true;
}

// A token that starts with "$" or a digit and holds no sign: a number in one
// of its forms, a name after all (a decimal beyond 31 bits, a "$" number that
// is no hexadecimal one), or nothing.
bool ConvertNumber(Context& ctx, std::string_view t, int64_t& value) {
    const unsigned char last = static_cast<unsigned char>(t.back());
    uint64_t v = 0;
    size_t significant = 0;
    if (t[0] == '$') {
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(t[i]);
            if (c != '$' && !IsHexDigit(c)) return LookupName(ctx, t, value);
        }
        if (t.size() == 1) {
            ++ctx.expr.LocationReads;
            value = ctx.layout.LocCounter;
            return true;
        }
        // "$" numbers are 32-bit two's complement, widened with their sign.
        if (!ReadDigits(t.substr(1), 16, significant, v) || significant > 8) return LookupName(ctx, t, value);
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    if (IsDigit(last)) {
        // At most ten significant digits, and no more than 31 bits.
        if (!ReadDigits(t, 10, significant, v)) return false;
        if (significant > 10 || v > 2147483647u) return LookupName(ctx, t, value);
        value = Signed(v);
        return true;
    }
    if (last == 'B') {
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i] != '0' && t[i] != '1') return false;
            v = (v << 1) | (t[i] == '1' ? 1u : 0u);
        }
        value = Signed(v);
        return true;
    }
    if (last == 'H') {
        if (!ReadDigits(t.substr(0, t.size() - 1), 16, significant, v)) return false;
        if (significant > 16) return LookupName(ctx, t, value);
        value = Signed(v);
        return true;
    }
    return false;
}

// One operand without its sign.
bool ConvertOperand(Context& ctx, std::string_view t, int64_t& value) {
    if (t.empty() || !(t[0] == '$' || IsDigit(static_cast<unsigned char>(t[0]))) ||
        HasSign(t)) {
        return LookupName(ctx, t, value);
    }
    return ConvertNumber(ctx, t, value);
}

// ConvertOperand on the token of LoneOperand, which holds word characters
// only and so no sign: a name is told by its first character alone.
// A register name met before is taken from its kept record in place.
bool ConvertLone(Context& ctx, std::string_view t, int64_t& value) {
    const unsigned char first = static_cast<unsigned char>(t[0]);
    if (first == '$' || IsDigit(first)) return ConvertNumber(ctx, t, value);
    const int reg = RegisterNumber(t);
    if (reg >= 0 && ctx.isa.RegisterRecords[reg] != nullptr) return TakeRecord(ctx, *ctx.isa.RegisterRecords[reg], value);
    return LookupName(ctx, t, value);
}

// ParseNumber on a view of the operand text.
bool ParseOperand(Context& ctx, std::string_view text, int64_t& value) {
    value = 0;
    if (text.empty()) return false;
    if (text[0] == '\'') {
        if (text.size() != 3 || text[2] != '\'') return false;
        value = static_cast<unsigned char>(text[1]);
        return true;
    }
    std::string_view t(text);
    bool negate = false;
    if (t[0] == '+' || t[0] == '-') {
        negate = t[0] == '-';
        t.remove_prefix(1);
        while (!t.empty() && IsBlank(static_cast<unsigned char>(t[0]))) t.remove_prefix(1);
    }
    if (!ConvertOperand(ctx, t, value)) return false;
    if (negate) value = Signed(0 - Bits(value));
    return true;
}

// Letters, digits, "_" and "$" as a table over all 256 codes: tested for every
// character of nearly every operand.
struct WordCharTable {
    bool Is[256] = {};
    constexpr WordCharTable() {
        for (int c = 0; c < 256; ++c) {
            Is[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
        }
    }
};
constexpr WordCharTable kWordChars;

// How an expression starts, decided on the text alone, so that nothing has
// been looked up yet.
enum class Start {
    // The most common expression: one name or number (word characters, no
    // sign) up to the end of the line or a ",", "/" or ";", blanks allowed
    // around it.
    Lone,
    // Such a name or number followed by more, as in "V_BUF+4" or "D12 SHRB 8".
    Leading,
    Other,
};

// The Start of the expression at LinePos; for Lone and Leading also the
// token and where the general path leaves LinePos after reading it and the
// blanks that follow. The line must be the whole of LineText, whose
// terminator then ends every scan here without a bound check; any other line
// is left to the general path. Always inline: as a call it would cost the
// lone operand more than the scan itself.
[[gnu::always_inline]] inline Start LoneOperand(const ScannerState& s, std::string_view& token, int32_t& end) {
    const int32_t p = s.LinePos, len = s.LineLen;
    if (p < 1 || p > len + 1 || static_cast<size_t>(len) != s.LineText.size()) return Start::Other;
    const char* const text = s.LineText.data();
    const char* const stop = text + len;
    const char* first = text + (p - 1);
    while (IsBlank(static_cast<unsigned char>(*first))) ++first;
    const char* last = first;
    while (kWordChars.Is[static_cast<unsigned char>(*last)]) ++last;
    // Any other character inside the token (".", "*", ...) is left to the general path.
    if (last == first || (last != stop && !IsTokenEnd(static_cast<unsigned char>(*last)))) return Start::Other;
    token = std::string_view(first, static_cast<size_t>(last - first));
    if (token == "NOTB") return Start::Other;
    while (IsBlank(static_cast<unsigned char>(*last))) ++last;
    end = static_cast<int32_t>(last - text) + 1;
    return last == stop || EndsExpression(static_cast<unsigned char>(*last)) ? Start::Lone : Start::Leading;
}

// NextTokenView and then ParseOperand on the operand of a "+", "-" or named
// operator at LinePos; false with `token` empty when there is none. One of
// word characters alone, as most are ("14", "0FFH"), is the token LoneOperand
// finds, and ParseOperand on it comes down to ConvertLone: read so, the
// operand is scanned once.
bool ReadOperand(Context& ctx, std::string_view& token, int64_t& value) {
    auto& s = ctx.scan;
    int32_t end;
    if (LoneOperand(s, token, end) == Start::Other) {
        token = NextTokenView(ctx);
        return !token.empty() && ParseOperand(ctx, token, value);
    }
    // NextTokenView leaves LinePos right after the token, before any blank.
    s.LinePos = static_cast<int32_t>(token.data() + token.size() - s.LineText.data()) + 1;
    value = 0;
    return ConvertLone(ctx, token, value);
}

// The rest of an expression after its first operand, whose value `result`
// holds, with LinePos on what follows it: the chain of "+" and "-" (only the
// first may have blanks before it), then a named operator and its operand.
[[gnu::noinline]] bool EvaluateRest(Context& ctx, int64_t& result, std::string_view& token, int32_t start) {
    auto& s = ctx.scan;
    unsigned char c;
    while (s.LinePos <= s.LineLen && ((c = s.At(s.LinePos)) == '+' || c == '-')) {
        ++s.LinePos;
        int64_t operand;
        if (!ReadOperand(ctx, token, operand)) return !token.empty() && RecoverOperandText(ctx, start, token);
        result = Signed(c == '+' ? Bits(result) + Bits(operand) : Bits(result) - Bits(operand));
    }

    SkipBlanks(ctx);
    if (s.LinePos > s.LineLen) return true;
    c = s.At(s.LinePos);
    if (c == '+' || c == '-') return true;

    const NamedOperator* op = FindNamedOperator(s);
    if (op == nullptr) return true;
    SkipOperatorWord(ctx, *op);
    int64_t right;
    if (!ReadOperand(ctx, token, right)) {
        if (!token.empty()) return RecoverOperandText(ctx, start, token);
        ReportExpected(ctx, "Address or expression");
        return false;
    }
    result = Apply(*op, result, right);
    return true;
}

// Evaluate for an expression that does not start with a name or number, from
// LinePos = start.
[[gnu::noinline]] bool EvaluateChain(Context& ctx, int64_t& result, std::string_view& token, int32_t start) {
    auto& s = ctx.scan;
    // A sign counts only right at the start, with no blank before it.
    unsigned char c = s.At(s.LinePos);
    const bool negate = c == '-';
    if (c == '+' || c == '-') ++s.LinePos;

    token = NextTokenView(ctx);
    if (token.empty()) return false;
    bool complement = false;
    if (token == "NOTB") {
        SkipBlanks(ctx);
        token = NextTokenView(ctx);
        if (token.empty()) {
            ReportExpected(ctx, "Address or expression");
            return false;
        }
        complement = true;
    }
    if (!ParseOperand(ctx, token, result)) return RecoverOperandText(ctx, start, token);
    uint64_t v = Bits(result);
    if (complement) v = ~v & 0xFFu;
    if (negate) v = 0 - v;
    result = Signed(v);

    SkipBlanks(ctx);
    if (s.LinePos > s.LineLen || EndsExpression(s.At(s.LinePos))) return true;
    return EvaluateRest(ctx, result, token, start);
}

// EvaluateExpression with the token handed back as a view into LineText.
// Inline: the lone operand, nearly every operand of an instruction, then
// costs no call of its own.
inline bool Evaluate(Context& ctx, int64_t& result, std::string_view& token) {
    auto& s = ctx.scan;
    result = 0;
    token = {};
    ctx.expr.LastSymKind = ' ';
    const int32_t start = s.LinePos;

    // No sign and no quote in front: ParseOperand comes down to ConvertLone.
    int32_t end;
    switch (LoneOperand(s, token, end)) {
        case Start::Lone:
            s.LinePos = end;
            return ConvertLone(ctx, token, result) || RecoverOperandText(ctx, start, token);
        case Start::Leading:
            if (!ConvertLone(ctx, token, result)) return RecoverOperandText(ctx, start, token);
            s.LinePos = end;
            return EvaluateRest(ctx, result, token, start);
        default:
            return EvaluateChain(ctx, result, token, start);
    }
}

}  // namespace

bool LookupSymbol(Context& ctx, const std::string& name, int64_t& value) { return LookupName(ctx, name, value); }

bool ParseNumber(Context& ctx, const std::string& text, int64_t& value) { return ParseOperand(ctx, text, value); }

bool EvaluateExpression(Context& ctx, int64_t& result, std::string& token) {
    std::string_view view;
    const bool ok = Evaluate(ctx, result, view);
    AssignText(token, view);
    return ok;
}

bool EvaluateExpression(Context& ctx, int64_t& result) {
    std::string_view token;
    return Evaluate(ctx, result, token);
}

}  // namespace vantor
