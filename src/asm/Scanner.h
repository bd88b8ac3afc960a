#pragma once

#include <cstdint>
#include <string>

namespace vantor {

struct Context;

// Line classes that ClassifyLine gives (see LineReader).
enum LineClass : int { LineIgnore = 0, LineStatement = 1, LineLabel = 2 };

void SkipBlanks(Context& ctx);
bool NextToken(Context& ctx, std::string& token);
bool ReadQuotedString(Context& ctx, std::string& text);
int ClassifyLine(Context& ctx);
int32_t AlignWord(const Context& ctx, int32_t address);
// Replace LineText (and LineLen) and put LinePos at 1.
void SetLine(Context& ctx, const std::string& text);

}  // namespace vantor
