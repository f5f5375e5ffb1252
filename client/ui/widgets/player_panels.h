// client/ui/widgets/player_panels.h
// The one rule for the panels a player opens from the farm's buttons (shop,
// storehouse, bag, personal information, rankings, paid log, harvest list,
// expert): one shows at a time. Opening one closes any other already open,
// so a reply that comes in after the player clicked elsewhere never stacks
// a second panel over the first; a panel opened from inside another (the
// purchase log from the personal panel) keeps that one under it. Window
// thread, inside the frame's engine lock.
#pragma once

namespace Korrin {
class G_GUIManager;
}

// Hides the other player-opened panels and shows `id`'s; an id that is not
// registered shows nothing (the others are still closed).
void showPlayerPanel(Korrin::G_GUIManager* gui, int id);

// Whether `id` is one of the panels the rule covers.
bool isPlayerPanel(int id);
