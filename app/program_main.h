// app/program_main.h
// CZorvoFarmWinApp: the program's start-up object. InitInstance refuses a
// second running instance (it raises the first instance's window and ends
// before any other work), works from the program's own folder, reads the one
// command-line word ("-NOUPDATE" as the exact first argument skips the update
// screen), creates the game window and runs it until it closes; ExitInstance
// gives the exit code; the destructor deletes the game window.
// Main thread.
#pragma once

#include <memory>

class COpenGLWindow;

class CZorvoFarmWinApp {
public:
    CZorvoFarmWinApp();
    ~CZorvoFarmWinApp();
    CZorvoFarmWinApp(const CZorvoFarmWinApp&) = delete;
    CZorvoFarmWinApp& operator=(const CZorvoFarmWinApp&) = delete;

    // The whole start-up and the game window's loop. Always false: the
    // program goes on to ExitInstance and ends.
    bool InitInstance(int argc, char** argv);
    // 0 after a normal close or a second start; 1 when no window could be made.
    int ExitInstance();

private:
    std::unique_ptr<COpenGLWindow> mWindow;
    int mExitCode = 0;
};

// The program's entry: InitInstance, then ExitInstance's code.
int ZorvoProgramMain(int argc, char** argv);
