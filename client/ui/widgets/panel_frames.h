// client/ui/widgets/panel_frames.h
// The frames several panels are built in: the information window of the
// task and harvest panels, and the foot of the paged dialogs of the purchase
// log and the expert panel (close button, page text, hidden page number and
// page count). Also the coloured text those panels place.
// Ownership follows the view tree. Window thread only, under the engine lock.
#pragma once

#include <string>

class CFarmScriptInterface;

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
class G_RelativeLayout;
class G_RelativeLayoutParams;
class G_TextView;
class Rgb;
}  // namespace Korrin

// A text view showing `text` in `colour`, added to `parent` with `params`.
Korrin::G_TextView* addPanelText(Korrin::G_RelativeLayout* parent, const std::string& text, const Korrin::Rgb& colour,
                                 Korrin::G_RelativeLayoutParams* params);

// The parts of an information window.
struct InformationWindow {
    Korrin::G_RelativeLayout* panel;
    Korrin::G_RelativeLayout* titleBar;
    Korrin::G_RelativeLayout* body;
};

// A 400 x 280 window, alpha 0, modal and hidden, centred on `root` and
// registered under `id`: the title bar (the picture `title`, its own
// height) along its top, then the body (the picture `information`) filling
// the rest along its bottom. Either picture may be null; a missing title
// takes no height.
InformationWindow addInformationWindow(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, int id,
                                       Korrin::G_ABaseTexture* title, Korrin::G_ABaseTexture* information);

// The foot of a paged dialog (a centred panel of 420 x 256): the close
// button 18 pixels above the bottom edge (it hides `dialog`), the red page
// text "1/3" at the lower right under `pageTextId`, then the hidden texts
// "1" under `pageId` and `pageCountId` that the arrows read.
void addPagedDialogFoot(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, Korrin::G_RelativeLayout* dialog,
                        int pageTextId, int pageId, int pageCountId);
