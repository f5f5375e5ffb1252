// client/net/game_net_interface.cpp
#include "client/net/game_net_interface.h"

#include "client/net/farm_protocol.h"

// Holds the one owner of the protocol client: construction obtains the client, deletion destroys
// it and clears the pointer, so a later getInstance call builds a fresh pair.
CGameNetInterface* CGameNetInterface::sInstance = nullptr;

CGameNetInterface* CGameNetInterface::getInstance() {
    if (!sInstance) sInstance = new CGameNetInterface;
    return sInstance;
}

CGameNetInterface::CGameNetInterface() : mProtocol(Korrin::GFarmProtocol::getInstance()) {}

CGameNetInterface::~CGameNetInterface() {
    Korrin::GFarmProtocol::destroyInstance();
    mProtocol = nullptr;
    if (sInstance == this) sInstance = nullptr;
}
