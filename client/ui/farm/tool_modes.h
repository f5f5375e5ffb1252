// client/ui/farm/tool_modes.h
// The tool modes of the lower tool bars: one listener per tool button. A
// click on an action tool (cure, hurry production, harvest, drug, steal)
// makes its button the selected tool, releases the other tool buttons,
// chooses its targets on the shown farm (the look-at list: product troughs
// first, then animals, each in its pool's order), fades everything else
// that could have been a target, and opens the tool's action panel; a tool
// that finds nothing sets the no-target flag instead, and the per-frame
// panel logic says so. A click on the selected tool releases it. The two
// look tools only select or release themselves; the camera step and the
// animal information panel take over from there.
// Fading: the entity gets bit 0x400 of its render flag and the blend colour
// (1, 1, 1, 0.3), and its id goes into the input's tinted list; untinting
// clears the bit of every listed entity still in the pool and empties the
// list.
// The listeners keep only the farm's script interface; they run on the
// window thread inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
struct G_Color;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
class G_WinUserInput;

// The render-flag bit that draws an entity with its blend colour.
constexpr int kFadedRenderBit = 0x400;

// The one fading colour of the tool and prop modes: (1, 1, 1, 0.3).
const Korrin::G_Color& toolFadeColour();

// Fades the entity: bit 0x400, the fading colour, its id in the tinted
// list. An id without a drawn entity in the pool is left out.
void fadeEntity(CFarmScriptInterface* farm, G_WinUserInput* input, int entityId);
// Clears bit 0x400 of every entity of the tinted list and empties it; an id
// whose entity left the pool, or has no render part, is skipped.
void untintFarm(CFarmScriptInterface* farm, G_WinUserInput* input);

// The start every tool shares: forget the pick made before the tool
// changed, then select or release by the pressed-control id.
class FarmToolListener : public Korrin::G_MouseListener {
public:
    FarmToolListener(CFarmScriptInterface* farm, int toolId) : mFarm(farm), mToolId(toolId) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    virtual void select(Korrin::G_View* button) = 0;
    virtual void release(Korrin::G_View* button) = 0;
    G_WinUserInput* input() const;
    void setState(int viewId, int state) const;
    void setVisible(int viewId, bool visible) const;

    CFarmScriptInterface* mFarm;
    const int mToolId;
};

// What sets an action tool's targets apart.
enum class ToolTarget { Sick, Expecting, Druggable, Harvest, Steal };

struct ActionTool;

class ActionToolListener : public FarmToolListener {
public:
    ActionToolListener(CFarmScriptInterface* farm, const ActionTool& tool);

protected:
    void select(Korrin::G_View* button) override;
    void release(Korrin::G_View* button) override;

private:
    void chooseTargets();
    const ActionTool& mTool;
};

class LookToolListener : public FarmToolListener {
public:
    // The friend-farm look tool also clears the script interface's plug-in
    // flag while it is selected.
    LookToolListener(CFarmScriptInterface* farm, int toolId, bool friendFarm);

protected:
    void select(Korrin::G_View* button) override;
    void release(Korrin::G_View* button) override;

private:
    bool mFriendFarm;
};

// The nine tools, each the listener of the tool button of its id.
class CMyXianShi : public LookToolListener {  // 1004, look, own farm
public:
    explicit CMyXianShi(CFarmScriptInterface* farm);
};
class CMyZhiLiao : public ActionToolListener {  // 1006, cure, own farm
public:
    explicit CMyZhiLiao(CFarmScriptInterface* farm);
};
class CMyGanChan : public ActionToolListener {  // 1007, hurry production, own farm
public:
    explicit CMyGanChan(CFarmScriptInterface* farm);
};
class CMyFengShou : public ActionToolListener {  // 1008, harvest, own farm
public:
    explicit CMyFengShou(CFarmScriptInterface* farm);
};
class CFriXianShi : public LookToolListener {  // 1009, look, a friend's farm
public:
    explicit CFriXianShi(CFarmScriptInterface* farm);
};
class CFriZhiLiao : public ActionToolListener {  // 1011, cure, a friend's farm
public:
    explicit CFriZhiLiao(CFarmScriptInterface* farm);
};
class CFriXiaYao : public ActionToolListener {  // 1012, drug, a friend's farm
public:
    explicit CFriXiaYao(CFarmScriptInterface* farm);
};
class CFriGanChan : public ActionToolListener {  // 1013, hurry production, a friend's farm
public:
    explicit CFriGanChan(CFarmScriptInterface* farm);
};
class CFriTouQie : public ActionToolListener {  // 1014, steal, a friend's farm
public:
    explicit CFriTouQie(CFarmScriptInterface* farm);
};

// The action panels a tool may open, and the prop panel.
constexpr int kStealPanelId = 41;
constexpr int kHarvestPanelId = 95;
constexpr int kHurryPanelId = 5002;
constexpr int kDrugPanelId = 5013;
constexpr int kCurePanelId = 5030;
constexpr int kPropPanelId = 5068;
// The friend strip, hidden by every tool.
constexpr int kFriendStripId = 9;
// The prop mode's pressed-control id.
constexpr int kPropModeId = 1015;

// True for the five action tools' seven ids.
bool isActionTool(int pressedControlId);
