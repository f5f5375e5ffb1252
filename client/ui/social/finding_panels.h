// client/ui/social/finding_panels.h
// What the friend-finding and address-book import panels share: the base
// of their listeners and the pieces their builders lay out alike (the modal
// panel, placed children, picture text buttons, the one-column player grid).
// Window thread, inside the frame's engine lock.
#pragma once

#include <initializer_list>

#include "engine/gui/event.h"
#include "engine/gui/layout_params.h"

namespace Korrin {
class G_ABaseTexture;
class G_Button;
class G_GridView;
class G_GUIManager;
class G_ListAdapter;
class G_RelativeLayout;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
class CPersonalInforPool;

class FindingListener : public Korrin::G_MouseListener {
public:
    FindingListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

namespace finding_panels {

CPersonalInforPool* personalInfor(CFarmScriptInterface* farm);

// A PNG of the interface pack, read at its first draw, in texture `mode`.
Korrin::G_ABaseTexture* panelPicture(Korrin::G_GUIManager* gui, const char* file, int mode = 1);

// Parameters of `width` x `height` with each rule against `anchor` and the
// four margins.
Korrin::G_RelativeLayoutParams* placed(Korrin::G_View* anchor, int width, int height, std::initializer_list<int> rules,
                                       int left, int top, int right, int bottom);

// A modal 380 x 256 panel centred on `root`, `topMargin` lower.
Korrin::G_RelativeLayout* addPanel(Korrin::G_RelativeLayout* root, Korrin::G_ABaseTexture* background, int topMargin);

// A text button with its normal and pressed pictures and, unless null, its
// listener.
Korrin::G_Button* addTextButton(Korrin::G_RelativeLayout* panel, const char* text, Korrin::G_ABaseTexture* face,
                                Korrin::G_ABaseTexture* pressed, Korrin::G_MouseListener* listener,
                                Korrin::G_RelativeLayoutParams* params);

// The 300-pixel-wide grid `id` of one column, centred `top` pixels below
// the panel's top, showing through `adapter` (which the grid does not own).
Korrin::G_GridView* addPlayerGrid(Korrin::G_RelativeLayout* panel, int id, int height, int top,
                                  Korrin::G_ListAdapter* adapter);

}  // namespace finding_panels
