/*
 * Hands the arguments to RunProgram, argc by reference, and exits with its result.
 */
#include "startup.h"

int main(int argc, char** argv) { return seriove::RunProgram(argc, argv); }
