#include <fstream>

#include "asm/Statement.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/Platform.h"
#include "output/OutputPass.h"
#include "output/OutputSteps.h"

namespace vantor {

namespace {

bool OpenInclude(Context& ctx, std::ifstream& file, const std::string& name) {
    file.close();
    file.clear();
    file.open(NativePath(name), std::ios::binary);
    if (file.is_open()) return true;
    ReportError(ctx, "File not found: " + name);
    return false;
}

// The list without its first name and that name's "|".
std::string DropFirstName(const std::string& list) {
    const size_t bar = list.find('|');
    return bar == std::string::npos ? std::string() : list.substr(bar + 1);
}

}  // namespace

// The named files are read one after the other; when they hold fewer than
// Size bytes the rest is filled with zeros, and bytes beyond Size are not read.
void IncludeBinary(Context& ctx, const TStatement& c) {
    std::string list = c.Operands;
    std::ifstream file;
    bool open = OpenInclude(ctx, file, FirstName(list));
    ctx.out.CurAddr = c.Address;
    for (int32_t n = c.Size; n > 0;) {
        // Once the image is full every further byte is refused: a size of up to
        // 2 GiB would only repeat the refusal for minutes.
        if (ctx.out.ImageFullReported && ctx.out.ImageLen >= OutputState::ImageCapacity) break;
        if (open) {
            const int byte = file.get();
            if (byte != std::ifstream::traits_type::eof()) {
                EmitNextByte(ctx, static_cast<uint8_t>(byte));
                --n;
                continue;
            }
        }
        list = DropFirstName(list);
        const std::string name = FirstName(list);
        if (!name.empty()) {
            open = OpenInclude(ctx, file, name);
            if (open) continue;
            EmitNextByte(ctx, ctx.out.LastByte);  // the missing file's byte repeats the last one
        } else {
            open = false;
            EmitNextByte(ctx, 0);
        }
        --n;
    }
}

}  // namespace vantor
