#include "app/stand_ins.h"

#include "engine/core/log.h"

int StandInUpdateScreen::renderUpdateUI(double) {
    Korrin::logPrint("UpdateScreen", "stand-in: nothing to update, play");
    return 1;
}

void startLoginThreadStandIn() { Korrin::logPrint("LoginThread", "stand-in: no login is run"); }

RecordingSettingsKey& RecordingSettingsKey::instance() {
    static RecordingSettingsKey key;
    return key;
}

void RecordingSettingsKey::setNumber(const std::string& name, uint32_t value) {
    std::lock_guard<std::mutex> hold(mLock);
    mWrites.emplace_back(name, value);
    Korrin::logPrint("RegistryKey", "%s = %u", name.c_str(), value);
}

std::vector<std::pair<std::string, uint32_t>> RecordingSettingsKey::writes() const {
    std::lock_guard<std::mutex> hold(mLock);
    return mWrites;
}

void reportNotBuilt(const char* what, int argument) {
    Korrin::logPrint("GameFrame", "%s (%d) is not part of the program yet", what, argument);
}
