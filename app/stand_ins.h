// app/stand_ins.h
// Stand-ins for collaborators of the game window that later work replaces,
// each named for what it stands in for:
//   StandInUpdateScreen  the update screen: answers 1 (play) on its first frame.
// The dialogs the request codes open (feedback, nickname, leave message,
// number entry, pay password, friend search, contacts chooser) and entering
// the game are likewise reported with one log line each until they exist.
// Window thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_driver.h"

class UpdateScreen {
public:
    virtual ~UpdateScreen() = default;
    virtual int renderUpdateUI(double dt) = 0;
    virtual std::vector<RestartRecord> restartList() const = 0;
};

class StandInUpdateScreen : public UpdateScreen {
public:
    int renderUpdateUI(double dt) override;
    std::vector<RestartRecord> restartList() const override { return {}; }
};

// One log line for a piece of the program that is not there yet.
void reportNotBuilt(const char* what, int argument);
