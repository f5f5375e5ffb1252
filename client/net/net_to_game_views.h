// client/net/net_to_game_views.h
// Small view helpers of the appliers, panels and listeners that fill and
// show views: a view by id (from the process's GUI manager, the one a
// caller holds, or a panel's child), its text and its visibility. Missing
// views are skipped. Callers hold the engine lock (the frame, or an
// applier that took it).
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

inline bool isVisible(const Korrin::G_View* target) { return target != nullptr && target->isVisible(); }

// By id, in the GUI manager the caller holds.
inline Korrin::G_View* view(Korrin::G_GUIManager* gui, int id) { return gui ? gui->getViewById(id) : nullptr; }

inline void setText(Korrin::G_GUIManager* gui, int id, const std::string& text) { setText(view(gui, id), text); }

inline void setVisible(Korrin::G_GUIManager* gui, int id, bool visible) { setVisible(view(gui, id), visible); }

inline bool isVisible(Korrin::G_GUIManager* gui, int id) { return isVisible(view(gui, id)); }

// A text view given its text and shown; anything else is left alone.
inline void showText(Korrin::G_GUIManager* gui, int id, const std::string& text) {
    if (auto* textView = dynamic_cast<Korrin::G_TextView*>(view(gui, id))) {
        textView->setText(text);
        textView->setVisible(true);
    }
}

// By id, in the process's GUI manager.
inline void setText(int id, const std::string& text) { setText(view(id), text); }

inline void setVisible(int id, bool visible) { setVisible(view(id), visible); }

}  // namespace NetToGameViews
