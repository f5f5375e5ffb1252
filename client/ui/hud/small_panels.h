// client/ui/hud/small_panels.h
// The small views other parts write into: the level-up message toast 2010
// with its text 2011, the level-up picture run 5115, the float log line
// 2110 with its text 2111 (faded in and out by the farm's notice step), the
// down-time box 6025 with its count 6026, and the farm-loading overlay (a
// second content view nobody reaches). Built once by CFarmUI's builders of
// the same names; the builders only build, their users set texts, timing
// and visibility.
// Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

constexpr int kUpdateTipToastId = 2010;
constexpr int kUpdateTipTextId = 2011;
constexpr int kUpdatePicturesId = 5115;
constexpr int kFloatLogPanelId = 2110;
constexpr int kFloatLogTextId = 2111;
constexpr int kDownTimePanelId = 6025;
constexpr int kDownTimeTextId = 6026;

// The float log's click: opens the personal panel as a click on the HUD's
// farm-info button 5114 would, by posting that click for the next event
// dispatch, only while the panel 42 exists and is hidden and the loading
// view 1199 is not running.
class NotifyShowListener : public Korrin::G_MouseListener {
public:
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
