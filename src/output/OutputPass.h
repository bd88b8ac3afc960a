/*
 * Declares one step that works on the Context and two string helpers.
 */
#pragma once

#include <string>

namespace vantor {

struct Context;

void WriteImage(Context& ctx);
std::string TrimBlanks(std::string s);
std::string FirstName(const std::string& list);

}  // namespace vantor
