// client/net/game_net_interface.h
// CGameNetInterface: the owner of the protocol client. It takes the process's
// GFarmProtocol when it is made and destroys it (joining its threads) when it
// is deleted, which the scene control does at tear-down. Its post members
// are kept for the script interface that hands the object out; they send
// nothing. Made and deleted on the window thread.
#pragma once

#include "client/game/scene_parts.h"

namespace Korrin {
class GFarmProtocol;
}

class CGameNetInterface : public NetOwnerPart {
public:
    // Creates the owner on first use, taking GFarmProtocol::getInstance.
    static CGameNetInterface* getInstance();
    ~CGameNetInterface() override;
    CGameNetInterface(const CGameNetInterface&) = delete;
    CGameNetInterface& operator=(const CGameNetInterface&) = delete;

    Korrin::GFarmProtocol* getProtocol() const { return mProtocol; }

    void sendDoctorAnimalMsg(int) {}
    void sendDrugAnimalMsg(int) {}
    void sendEnterFriendFarm(int) {}
    void sendHarvestAnimal(int) {}
    void sendHarvestProduct(int) {}
    void sendStolenMsg() {}
    bool sendFeedPost(int) { return true; }
    bool sendGrowUpPost(int) { return true; }
    bool sendHurryAnimalPost(int) { return false; }
    bool sendProductPost(int) { return false; }

private:
    CGameNetInterface();

    Korrin::GFarmProtocol* mProtocol;
    static CGameNetInterface* sInstance;
};
