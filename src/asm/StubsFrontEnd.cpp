// Placeholder bodies until the front end lands; delete each as it is implemented.
#include "asm/Expression.h"
#include "asm/Labels.h"
#include "asm/PassOne.h"
#include "asm/Scanner.h"
#include "common/Context.h"

namespace vantor {

void SkipBlanks(Context&) {}
bool NextToken(Context&, std::string& token) { token.clear(); return false; }
bool ReadQuotedString(Context&, std::string& text) { text.clear(); return false; }
int ClassifyLine(Context&) { return LineIgnore; }
int32_t AlignWord(const Context& ctx, int32_t address) {
    return ctx.layout.ByteMode ? address : static_cast<int32_t>((static_cast<uint32_t>(address) + 1u) & ~1u);
}
void SetLine(Context& ctx, const std::string& text) {
    ctx.scan.LineText = text;
    ctx.scan.LineLen = static_cast<int32_t>(text.size());
    ctx.scan.LinePos = 1;
}
void ReadSourceLines(Context&) {}
bool EvaluateExpression(Context&, int64_t& result, std::string&) { result = 0; return false; }
bool ParseNumber(Context&, const std::string&, int64_t& value) { value = 0; return false; }
bool LookupSymbol(Context&, const std::string&, int64_t&) { return false; }
void DefineLabel(Context&) {}

}  // namespace vantor
