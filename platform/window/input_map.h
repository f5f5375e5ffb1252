// platform/window/input_map.h
// How X11 input becomes the game's input: the key codes the game's listeners
// compare against (the classic virtual-key numbering: '0'..'9', 'A'..'Z',
// 0x0D Return, 0x1B Escape, 0x25..0x28 arrows, 0x70.. function keys) and the
// rule for which pointer moves count as drags of the game view.
// Pure functions; any thread.
#pragma once

namespace Platform {

// The key code of an unshifted X keysym; 0 when the game has no code for it.
int keyCodeForKeysym(unsigned long keysym);

// A move is a drag of the view only while the left button alone is held: no
// other button, no Shift, no Control. Lock keys (Caps Lock, Num Lock) and the
// other modifiers do not count. `state` is the X event's state mask.
bool isLeftDragOnly(unsigned int state);

}  // namespace Platform
