#include "app/stand_ins.h"

#include "engine/core/log.h"

int StandInUpdateScreen::renderUpdateUI(double) {
    Korrin::logPrint("UpdateScreen", "stand-in: nothing to update, play");
    return 1;
}

void reportNotBuilt(const char* what, int argument) {
    Korrin::logPrint("GameFrame", "%s (%d) is not part of the program yet", what, argument);
}
