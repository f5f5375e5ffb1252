// app/ui/skin_label.h
// SkinLabel: a static text on a panel, drawn in its colour over the panel
// (or over a background colour of its own), left-aligned or centred, on one
// line cut with a word ellipsis, or wrapped over several lines.
// Window thread, as the panel that owns it.
#pragma once

#include <cstdint>
#include <string>

#include "app/ui/skin_panel.h"

class SkinLabel : public SkinControl {
public:
    SkinLabel(int id, const Skin::SkinRect& rect, const std::string& gbk = std::string())
        : SkinControl(id, rect) {
        setWindowText(gbk);
    }

    // ARGB colours; a background with alpha 0 shows the panel.
    void setTextColour(uint32_t argb) { mTextColour = argb; invalidate(); }
    void setBackground(uint32_t argb) { mBackground = argb; invalidate(); }
    void setCentred(bool centred) { mCentred = centred; invalidate(); }
    void setWrapped(bool wrapped) { mWrapped = wrapped; invalidate(); }
    uint32_t textColour() const { return mTextColour; }

    void paint(Skin::DialogBackBuffer& canvas) override;

private:
    uint32_t mTextColour = 0xFF000000u;
    uint32_t mBackground = 0;
    bool mCentred = false;
    bool mWrapped = false;
};
