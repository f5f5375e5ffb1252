// client/ui/hud/hud.h
// The upper HUD: the left bar that shows whose farm is on screen (avatar,
// name, level, money, experience bar, the loudspeaker that blinks for new
// messages) and the right bar with the storehouse, home, shop and log-out
// buttons, which folds into a small tab. The builders are CFarmUI members
// (createUILeftUpper, createUIRightUpper, createUIRightUpperExtends); the
// operations below write the bar's values for whoever changes them (a
// visit, the return home, an action result).
// Window thread, inside the frame's engine lock.
#pragma once

#include <string>

#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
struct PERSONALINFOR;

// What a farm owner's name shows. An empty nickname shows `emptyName`;
// one longer than 8 GBK bytes shows the whole characters that fit into 8
// bytes followed by "...".
std::string hudName(const std::string& nickname, const std::string& emptyName);
// An account as the HUD shows it in place of an empty nickname: longer than
// 7 characters, its 4th to 7th characters become "****".
std::string maskedAccount(const std::string& account);
// Experience over what the level needs to be left; 0 when the level table
// answers 0 or less (no such level), so the bar never divides by it.
float experienceFraction(int experience, int level);

// Bar 58 and the level 23 from the record.
void showExperience(Korrin::G_GUIManager* gui, const PERSONALINFOR& owner);
// Level 23, money 24 and bar 58 from the record, and name 22.
void showOwnerValues(Korrin::G_GUIManager* gui, const PERSONALINFOR& owner, const std::string& name);
// Swaps the view's picture for the record's avatar (its directory as the
// pack, its icon file): the old texture is released, the new one
// registered as PNG, decoded at its first draw when `deferred`. A record
// without an avatar file leaves the view without a picture.
void showAvatar(Korrin::G_GUIManager* gui, Korrin::G_View* view, const PERSONALINFOR& owner, bool deferred = true);

// The right bar's fold arrow: shows the tab 4, hides the bar 1.
class TriangleRightListener : public Korrin::G_MouseListener {
public:
    explicit TriangleRightListener(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};

// The tab's arrow: hides the tab 4, shows the bar 1.
class TriangleLeftListener : public Korrin::G_MouseListener {
public:
    explicit TriangleLeftListener(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};
