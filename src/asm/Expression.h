#pragma once

#include <cstdint>
#include <string>

namespace vantor {

struct Context;

bool EvaluateExpression(Context& ctx, int64_t& result, std::string& token);
// For callers that do not use the token text: saves its copy.
bool EvaluateExpression(Context& ctx, int64_t& result);
bool ParseNumber(Context& ctx, const std::string& text, int64_t& value);
bool LookupSymbol(Context& ctx, const std::string& name, int64_t& value);

}  // namespace vantor
