/*
 * Prepares a context in which one instruction text can be encoded without running the assembler.
 * SetUp enters register names as symbols, tests add labels and choose a device, and Record turns
 * text into a statement for the encoder. Choose the device before calling Record, because the
 * mnemonic lookup depends on it: IN finds row 65 on Classic but 66 on Xmega.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "asm/Statement.h"
#include "asm/StatementFill.h"
#include "common/Context.h"
#include "isa/InstrTable.h"

namespace vantor::test {

enum class Device { Classic, Xmega, Updi };

// A context with the predefined register names, for encoding single statements.
class EncoderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ctx->err.EchoToStderr = false;
        for (int i = 0; i < 32; ++i) AddSymbol("R" + std::to_string(i), 'E', i);
        const std::pair<const char*, int> pointers[] = {{"X", 26}, {"XL", 26}, {"XH", 27}, {"Y", 28}, {"YL", 28},
                                                        {"YH", 29}, {"Z", 30}, {"ZL", 30}, {"ZH", 31}};
        for (const auto& [name, value] : pointers) AddSymbol(name, 'E', value);
    }

    void AddSymbol(const std::string& name, char kind, int64_t value) {
        TStatement& r = NewStatement(*ctx);
        r.Kind = kind;
        ctx->stmt.SetTag(r, name);
        // An 'E' symbol carries its number in Value; other kinds, such as label 'L', carry it in
        // Address.
        if (kind == 'E') {
            r.Value = value;
        } else {
            r.Address = static_cast<int32_t>(value);
        }
        ctx->sym.SymbolDict.emplace(name, &r);
        CommitStatement(*ctx);
    }
    void AddLabel(const std::string& name, int32_t address) { AddSymbol(name, 'L', address); }

    void SetDevice(Device device) {
        // Both flags are written each time, so Classic clears whatever an earlier call set.
        ctx->layout.XmegaMode = device == Device::Xmega;
        ctx->layout.UpdiMode = device == Device::Updi;
    }

    // An instruction record as the statement reader leaves it, with
    // AddrUsed cleared as the passes do before encoding.
    TStatement Record(const std::string& text) {
        TStatement r;
        r.Kind = 'O';
        r.Operands = text;
        // The text needs a non-blank character, or substr throws. For "      RJMP HERE" start is 6
        // and end 10, giving "RJMP"; without a delimiter the name runs to the end.
        const size_t start = text.find_first_not_of(' ');
        const size_t end = text.find_first_of(" ,", start);
        r.InstrIndex = FindMnemonic(*ctx, text.substr(start, end - start).c_str(), 1);
        ctx->expr.AddrUsed = false;
        return r;
    }

    // GoogleTest constructs a fresh fixture per test, so symbols and modes never carry over.
    std::unique_ptr<Context> ctx = std::make_unique<Context>();
};

}  // namespace vantor::test
