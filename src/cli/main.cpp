// The zoruduzav executable: formats Java source files or standard input.
#include "cli/Main.h"

int main(int argc, char** argv) { return zd::Main::main(argc, argv); }
