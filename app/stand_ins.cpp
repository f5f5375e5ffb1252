/*
 * Logs the given name and number, then returns normally to the caller.
 */
#include "app/stand_ins.h"

#include "engine/core/log.h"

void reportNotBuilt(const char* what, int argument) {
    Korrin::logPrint("GameFrame", "%s (%d) is not part of the program yet", what, argument);
}
