// The program's start-up grows here; until the game window exists it says what it is.
#include "engine/core/log.h"

int main() {
    Korrin::logPrint("ZorvoZavorAvezov", "farm game client: engine and game libraries loaded; the game window is not built yet");
    return 0;
}
