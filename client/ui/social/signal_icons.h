// client/ui/social/signal_icons.h
// The signal icons below the HUD's left bar 25: on the player's own farm the
// blinking new-message icon 2105 and prize icon 2106, on a friend's farm
// the plain leave-message button 2104 and present button 2107 in the same
// two places (at most one of each pair shows), and the prize panel 2108
// with its text 2109. CFarmUI::createUISignal builds them, hidden; the
// visit, the home button and the finished-request handlers show and hide
// them.
// Window thread, inside the frame's engine lock.
#pragma once

constexpr int kLeaveMessageButtonId = 2104;
constexpr int kNewMessageIconId = 2105;
constexpr int kPrizeIconId = 2106;
constexpr int kPresentButtonId = 2107;
constexpr int kPrizePanelId = 2108;
constexpr int kPrizeTextId = 2109;
// Blink intervals of the two icons.
constexpr int kNewMessageBlinkMs = 500;
constexpr int kPrizeBlinkMs = 333;
