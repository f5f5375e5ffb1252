// app/game_entry.h
// Entering the player's own farm once the login has succeeded: the steps in
// their fixed order, each one call into the farm core or the protocol,
// reached through GameEntrySteps so that the order can be watched.
// Window thread, inside the frame that leaves LoggedIn (not under the
// engine lock; the called operations take it where they need it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct PERSONALINFOR;

namespace Korrin {
class G_GUIManager;
}  // namespace Korrin

class GameEntrySteps {
public:
    virtual ~GameEntrySteps();
    // The player's own record (null before a login filled it).
    virtual PERSONALINFOR* myRecord() = 0;
    // The name text (the account) the login reply left; false when there is none.
    virtual bool loginName(std::string& name) = 0;
    virtual void setFarmerID(int id) = 0;
    virtual void decodeScene() = 0;
    // Engine managers and every in-game panel.
    virtual void initEngine() = 0;
    virtual void decodeOrnamentEx() = 0;
    // Starts the loading view 1199; false when there is no such view.
    virtual bool startLoadingView() = 0;
    // The farm's scene and animal replies are awaited as on any entry of a
    // farm: the second of them stops the loading view.
    virtual void awaitFarmReplies() = 0;
    // False when the protocol refused to load the farm (nothing answers then).
    virtual bool gameInit(uint64_t playerId) = 0;
    // After a refused gameInit: the replies are no longer awaited and the
    // loading view stops.
    virtual void abandonFarmReplies() = 0;
    // The farm entity manager's refresh word back to its value at construction.
    virtual void resetRefreshWord() = 0;
};

// The log tag of a login that gave no player record.
constexpr const char* kNoPlayerTag = "注册失败, 请确认你的手机号码填写的是正确的 错误啦";

void EnterGame(GameEntrySteps& steps);

// The steps on the farm core and the protocol. `inputHandedOver` runs when
// the farm input has gone to the farm core (which deletes it from then on).
class FarmGameEntrySteps : public GameEntrySteps {
public:
    explicit FarmGameEntrySteps(std::function<void()> inputHandedOver);
    PERSONALINFOR* myRecord() override;
    bool loginName(std::string& name) override;
    void setFarmerID(int id) override;
    void decodeScene() override;
    void initEngine() override;
    void decodeOrnamentEx() override;
    bool startLoadingView() override;
    void awaitFarmReplies() override;
    bool gameInit(uint64_t playerId) override;
    void abandonFarmReplies() override;
    void resetRefreshWord() override;

protected:
    // The game's views (the scene control's).
    virtual Korrin::G_GUIManager* guiManager();

private:
    std::function<void()> mInputHandedOver;
};
