#include "app/StartUp.h"

int main(int argc, char** argv) { return vantor::RunProgram(argc, argv, vantor::ContextEnd::LeaveToSystem); }
