// The program's entry: one instance per user, the game window, its loop.
#include "app/program_main.h"

int main(int argc, char** argv) { return ZorvoProgramMain(argc, argv); }
