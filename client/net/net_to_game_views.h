// client/net/net_to_game_views.h
// Small view helpers of the NetToGameInterface appliers that fill panels:
// a view by id (from the process's GUI manager, or a panel's child), its
// text and its visibility. Missing views are skipped. Callers hold the
// engine lock (the frame, or an applier that took it).
#pragma once

#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"

#include <string>

namespace NetToGameViews {

inline Korrin::G_View* view(int id) {
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::existingInstance();
    return gui ? gui->getViewById(id) : nullptr;
}

// A child of `panel` found through the panel's own lookup.
inline Korrin::G_View* child(Korrin::G_View* panel, int id) { return panel ? panel->getViewById(id) : nullptr; }

inline void setText(Korrin::G_View* target, const std::string& text) {
    if (auto* textView = dynamic_cast<Korrin::G_TextView*>(target)) textView->setText(text);
}

inline void setVisible(Korrin::G_View* target, bool visible) {
    if (target) target->setVisible(visible);
}

}  // namespace NetToGameViews
