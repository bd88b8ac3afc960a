#pragma once

namespace vantor {

struct Context;

// Pass one's read loop: the predefined register equates, then every source
// line from ctx.app.SourceFile, handed to DefineLabel or ProcessStatement.
void ReadSourceLines(Context& ctx);
// The address walk that ends pass one.
void AssignAddresses(Context& ctx);

}  // namespace vantor
