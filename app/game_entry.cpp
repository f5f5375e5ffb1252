/*
 * Takes a logged-in player to their own farm. EnterGame works through the steps in order: it
 * checks the player's record, passes the id on, decodes the scene, brings up the engine, and
 * starts the loading view before the protocol asks for the farm. FarmGameEntrySteps maps the steps
 * to calls on the SceneControl, G_WinUserInput, NetToGameInterface and GFarmProtocol singletons.
 * The loading view comes after initEngine, since it is looked up in the scene control's GUI
 * manager. A missing record or player id ends the entry before anything is decoded.
 */
#include "app/game_entry.h"

#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/ui_ids.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/toast.h"

GameEntrySteps::~GameEntrySteps() = default;

void EnterGame(GameEntrySteps& steps) {
    PERSONALINFOR* me = steps.myRecord();
    if (!me) {
        Korrin::logPrint("EnterGame", "no player record");
        return;
    }
    std::string name;
    if (steps.loginName(name)) me->account = name;
    // Only the low 32 bits count: an id of 0xFFFFFFFF, or a longer one with those low bits, would
    // reach setFarmerID as -1.
    if ((me->userID & 0xFFFFFFFFu) == 0xFFFFFFFFu) {
        Korrin::logPrint(kNoPlayerTag, "");
        return;
    }
    steps.setFarmerID(static_cast<int>(static_cast<uint32_t>(me->userID)));
    steps.decodeScene();
    steps.initEngine();
    steps.decodeOrnamentEx();
    if (!steps.startLoadingView()) {
        Korrin::logPrint("EnterGame", "no loading view %d: the farm loads without it", kLoadingViewId);
    }
    // Waiting is armed before the requests go out, so a quick reply finds it in place. If gameInit
    // refuses, no reply will come to stop the loading view, and abandonFarmReplies has to undo
    // both.
    steps.awaitFarmReplies();
    if (!steps.gameInit(me->userID)) steps.abandonFarmReplies();
    steps.resetRefreshWord();
    Korrin::logPrint("EnterGame", "entered the farm of player %llu", static_cast<unsigned long long>(me->userID));
}

FarmGameEntrySteps::FarmGameEntrySteps(std::function<void()> inputHandedOver)
    : mInputHandedOver(std::move(inputHandedOver)) {}

PERSONALINFOR* FarmGameEntrySteps::myRecord() {
    FarmEntityManagerPart* manager = SceneControl::getInstance()->getOceanManager();
    if (!manager || !manager->getGameDataOcean()) return nullptr;
    return manager->getGameDataOcean()->getPersonalInforPool()->getMyPersonalInfor();
}

bool FarmGameEntrySteps::loginName(std::string& name) {
    name = NetToGameInterface::getInstance()->getLoginMessage();
    return !name.empty();
}

void FarmGameEntrySteps::setFarmerID(int id) { G_WinUserInput::getInstance()->setFarmerID(id); }

void FarmGameEntrySteps::decodeScene() { SceneControl::getInstance()->decodeScene(); }

void FarmGameEntrySteps::initEngine() {
    SceneControl::getInstance()->initEngine(G_WinUserInput::getInstance());
    // Runs after the input has gone to the scene control, so that the receiver can give up its
    // ownership and not delete it a second time.
    if (mInputHandedOver) mInputHandedOver();
}

void FarmGameEntrySteps::decodeOrnamentEx() { NetToGameInterface::getInstance()->decodeOrnamentEx(); }

Korrin::G_GUIManager* FarmGameEntrySteps::guiManager() { return SceneControl::getInstance()->getGUIManager(); }

bool FarmGameEntrySteps::startLoadingView() {
    Korrin::G_GUIManager* gui = guiManager();
    auto* view = gui ? dynamic_cast<Korrin::G_BlinkView*>(gui->getViewById(kLoadingViewId)) : nullptr;
    if (!view) return false;
    view->start();
    return true;
}

void FarmGameEntrySteps::awaitFarmReplies() { G_WinUserInput::getInstance()->awaitFarmReplies(); }

bool FarmGameEntrySteps::gameInit(uint64_t farmerId) {
    if (Korrin::GFarmProtocol::getInstance()->gameInit(farmerId)) return true;
    Korrin::logPrint("EnterGame", "the farm's start requests were refused");
    return false;
}

void FarmGameEntrySteps::abandonFarmReplies() {
    G_WinUserInput::getInstance()->stopAwaitingFarmReplies();
    if (Korrin::G_GUIManager* gui = guiManager()) stopLoadingEffect(gui);
}

void FarmGameEntrySteps::resetRefreshWord() {
    if (auto* manager = dynamic_cast<G_DataOceanManager*>(SceneControl::getInstance()->getOceanManager())) {
        manager->mRefreshWord = G_DataOceanManager::kRefreshOnEnter;
    }
}
