// engine/gui/widget/button.h
// Three small text views. G_Button shows a background per view state (a
// texture or a colour for normal, mouse over and pressed); clicks reach it
// through the view's ordinary mouse dispatch and listeners. G_Toggle is a
// button whose click flips it between normal and pressed and leaves it
// there. G_EditText is a centred text view that does no editing of its own
// (the spin view's value field).
// Textures set on a button belong to the caller (the GUI manager's texture
// registry); the button never deletes them.
// No lock: callers hold the engine lock; drawing on the window thread.
#pragma once

#include "engine/gui/gui_types.h"
#include "engine/gui/widget/text_view.h"

namespace Korrin {

class G_ABaseTexture;

class G_Button : public G_TextView {
public:
    G_Button();

    // The text view's alpha; the normal colour's alpha follows.
    void setAlpha(float alpha) override;
    void androidResume() override;
    void releaseTexture() override;
    int processMouseEvent(const G_MouseEvent* event) override;
    // The text with its padding, or the texture shown when that is larger.
    int getContentWidth() const override;
    int getContentHeight() const override;
    // Shows the background of the current state.
    void updateTextureState() override;

    // When the quad shows the state's current texture it shows the new one.
    void setTexMouseMove(G_ABaseTexture* texture);
    void setTexMouseDown(G_ABaseTexture* texture);
    G_ABaseTexture* getTexMouseMove() const { return mTexMouseMove; }
    G_ABaseTexture* getTexMouseDown() const { return mTexMouseDown; }
    void setColorMouseMove(Rgba color);
    void setColorMouseDown(Rgba color);
    // Also makes the button as opaque as the colour at once.
    void setColorMouseUp(Rgba color);

protected:
    // Shows `texture` when given and not shown yet; otherwise, with a colour
    // set, shows that colour without texture.
    void showState(G_ABaseTexture* texture, bool hasColor, const Rgba& color);

    G_ABaseTexture* mTexMouseMove = nullptr;
    G_ABaseTexture* mTexMouseDown = nullptr;
    bool mHasColorMouseMove = false;
    Rgba mColorMouseMove;
    bool mHasColorMouseDown = false;
    Rgba mColorMouseDown;
    bool mHasColorMouseUp = false;
    Rgba mColorMouseUp;
};

class G_Toggle : public G_Button {
public:
    G_Toggle();
    // A click flips between normal and pressed; the state stays.
    void updateState(eEventType type) override;
};

class G_EditText : public G_TextView {
public:
    G_EditText();
};

}  // namespace Korrin
