// A library that loads but exports no "scriptRun".
extern "C" int notTheEntryPoint() { return 7; }
