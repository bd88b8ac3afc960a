#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Working state of the operand-field formula evaluator and the encoder.
struct EncoderState {
    // Mnemonic of the instruction being encoded (RJMP/RCALL skip the range
    // check in pass two under the small memory model).
    std::string CurrentMnemonic;
    // Formula evaluator: the text still to read, its last look-ahead
    // character, the value of # and the result.
    std::string FormulaText;
    char FormulaChar = ';';
    int32_t OperandValue = 0;
    int32_t FormulaResult = 0;
};

}  // namespace vantor
