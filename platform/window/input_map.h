// platform/window/input_map.h
// How X11 input becomes the game's input: the key codes the game's listeners
// compare against (the classic virtual-key numbering: '0'..'9', 'A'..'Z',
// 0x0D Return, 0x1B Escape, 0x25..0x28 arrows, 0x70.. function keys) and the
// rule for which pointer moves count as drags of the game view.
// Pure functions; any thread.
#pragma once

#include <string>

namespace Platform {

// The key code of an unshifted X keysym; 0 when the game has no code for it.
int keyCodeForKeysym(unsigned long keysym);

// The character an X keysym types (Latin-1 keysyms and the 0x01000000 |
// code point ones); 0 when it types none or only a control character.
char32_t characterForKeysym(unsigned long keysym);
// UTF-8 of a code point; empty for one outside Unicode or a surrogate.
std::string utf8Of(char32_t c);
// `utf8` without control characters (below a blank, and DEL); "" when it
// is not well-formed UTF-8.
std::string printableUtf8(const std::string& utf8);

// A move is a drag of the view only while the left button alone is held: no
// other button, no Shift, no Control. Lock keys (Caps Lock, Num Lock) and the
// other modifiers do not count. `state` is the X event's state mask.
bool isLeftDragOnly(unsigned int state);

}  // namespace Platform
