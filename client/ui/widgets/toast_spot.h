// client/ui/widgets/toast_spot.h
// Where a toast stands: at the spot it was built at when there it hides no
// word a shown view carries (a text, a caption, a button, whose picture
// may carry words) and meets no other toast that shows; else at the
// nearest spot up or down the screen, in its own column, that does. With
// no such spot, at the nearest that hides the fewest, where a word on a
// modal panel (the one the player is using) weighs more than all the words
// of the game behind it. A button without a
// caption or a picture is a bare click area and hides nothing. The toast's own spot is measured from
// its first layout and kept in its layout parameters, so a hidden toast
// goes back to it.
// Toasts are drawn above every panel by their layer (G_ViewGroup); this
// only moves them.
// Window thread, inside the frame's engine lock.
#pragma once

namespace Korrin {
class G_Toast;
class G_ViewGroup;
}  // namespace Korrin

// Moves `toast` (a child of a relative layout) to its spot, as above.
void placeToast(Korrin::G_Toast* toast);

// Once a frame over the interface's root: a toast that shows and now hides
// words (a panel opened under it, another toast came) moves; a hidden one
// goes back to its own spot.
void keepToastsClear(Korrin::G_ViewGroup* root);
