/*
 * Pins down how X11 input becomes what the game understands: a keysym turns into a key code, and a
 * pointer state mask into a yes or no for a plain left-button drag.
 */
#include "platform/window/input_map.h"

#include <gtest/gtest.h>
#include <X11/X.h>
#include <X11/keysym.h>

namespace {

// Letters give the code of their capital in either case, so XK_a gives 'A' and XK_Q gives 'Q'.
// Zero stands for "no code", which is also the answer for keysym 0.
TEST(InputMap, KeysymsBecomeTheGameKeyCodes) {
    const struct {
        unsigned long keysym;
        int code;
    } cases[] = {
        {XK_1, 0x31},      {XK_3, 0x33},      {XK_0, 0x30},        {XK_9, 0x39},     {XK_a, 'A'},
        {XK_z, 'Z'},       {XK_Q, 'Q'},       {XK_Return, 0x0D},   {XK_KP_Enter, 0x0D}, {XK_Escape, 0x1B},
        {XK_BackSpace, 0x08}, {XK_Tab, 0x09}, {XK_space, 0x20},    {XK_Left, 0x25},  {XK_Up, 0x26},
        {XK_Right, 0x27},  {XK_Down, 0x28},   {XK_Delete, 0x2E},   {XK_F1, 0x70},    {XK_F12, 0x7B},
        {XK_KP_0, 0x60},   {XK_KP_9, 0x69},   {XK_comma, 0xBC},    {XK_Shift_L, 0x10},
        // Keys the game has no code for.
        {XK_exclam, 0},    {XK_Multi_key, 0}, {0, 0},              {0xFFFFFF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::keyCodeForKeysym(c.keysym), c.code) << std::hex << c.keysym;
    }
}

// Comparing the whole mask with Button1Mask would not do: 0x102 (button 1 and Caps Lock) is a
// drag, while 0x101 (button 1 and Shift) is not.
TEST(InputMap, OnlyALeftButtonDragAloneIsADrag) {
    const struct {
        unsigned int state;
        bool drag;
    } cases[] = {
        {Button1Mask, true},
        {Button1Mask | LockMask, true},            // Caps Lock does not count
        {Button1Mask | Mod2Mask, true},            // Num Lock does not count
        {Button1Mask | Mod1Mask, true},            // Alt is no button and no Shift or Control
        {0, false},
        {Button3Mask, false},                      // right-button drag
        {Button1Mask | Button3Mask, false},
        {Button1Mask | Button2Mask, false},
        {Button1Mask | ShiftMask, false},
        {Button1Mask | ControlMask, false},
        {Button1Mask | Button4Mask, false},
        {ShiftMask, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::isLeftDragOnly(c.state), c.drag) << std::hex << c.state;
    }
}

}  // namespace
