// app/stand_ins.h
// Pieces of the program that later work replaces: parts of entering the
// game are reported with one log line each until they exist.
// Window thread.
#pragma once

// One log line for a piece of the program that is not there yet.
void reportNotBuilt(const char* what, int argument);
