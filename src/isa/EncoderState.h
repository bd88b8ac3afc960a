#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Working state of the operand-field formula evaluator and the encoder.
struct EncoderState {
    std::string CurrentMnemonic;
    int32_t OperandStart = 0;
    // Formula evaluator
    std::string FormulaText;
    char FormulaChar = ';';
    int32_t FormulaResult = 0;
    int32_t OperandValue = 0;
    int32_t FormulaTop = 0;
};

}  // namespace vantor
