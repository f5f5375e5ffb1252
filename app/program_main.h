// app/program_main.h
// The program's start-up and end: refuses a second running instance (it
// raises the first instance's window and exits 0 before any other work),
// works from the program's own folder, reads the one command-line word
// ("-NOUPDATE" as the exact first argument skips the update screen), creates
// the game window and runs it until it closes.
// Main thread.
#pragma once

// 0 after a normal close or a second start; 1 when no window could be made.
int ZorvoProgramMain(int argc, char** argv);
