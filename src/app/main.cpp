#include "app/StartUp.h"

// A sanitizer build frees the run's context: its leak check does not look into
// the tables' own memory regions, and would take the texts they point to for leaks.
#ifdef VANTOR_SANITIZED_BUILD
constexpr vantor::ContextEnd kContextEnd = vantor::ContextEnd::Free;
#else
constexpr vantor::ContextEnd kContextEnd = vantor::ContextEnd::LeaveToSystem;
#endif

int main(int argc, char** argv) { return vantor::RunProgram(argc, argv, kContextEnd); }
