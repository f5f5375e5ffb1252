/*
 * Keeps ownership simple: the title bar makes its five parts on construction, passes pictures and
 * text on to them and deletes them at the end, while the window owns at most one replaceable bar.
 */
#include "engine/gui/widget/window.h"

#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

namespace Korrin {

G_WindowTitleBar::G_WindowTitleBar() {
    mType = CONTROL_WINDOW_TITLE_BAR;
    mIconView = new G_View;
    mMinimizeButton = new G_Button;
    mCloseButton = new G_Button;
    mMaximizeButton = new G_Button;
    mTitleView = new G_TextView;
}

G_WindowTitleBar::~G_WindowTitleBar() {
    delete mIconView;
    delete mCloseButton;
    delete mMinimizeButton;
    delete mMaximizeButton;
    delete mTitleView;
}

// These setters need no null checks, since the constructor makes every part and no setter replaces
// one.
void G_WindowTitleBar::setIcon(G_ABaseTexture* texture) { mIconView->setTexture(texture); }
void G_WindowTitleBar::setCloseImage(G_ABaseTexture* texture) { mCloseButton->setTexture(texture); }
void G_WindowTitleBar::setMinimizeImage(G_ABaseTexture* texture) { mMinimizeButton->setTexture(texture); }
void G_WindowTitleBar::setMaximizeImage(G_ABaseTexture* texture) { mMaximizeButton->setTexture(texture); }
void G_WindowTitleBar::setTitleText(std::string text) { mTitleView->setText(std::move(text)); }

G_Window::G_Window() { mType = CONTROL_WINDOW; }

G_Window::~G_Window() { delete mTitleBar; }

void G_Window::setTitleBar(G_WindowTitleBar* titleBar) {
    // Without this test, setting the current bar again would delete it and keep a dangling
    // pointer. Null is accepted and leaves the window without a bar.
    if (titleBar == mTitleBar) return;
    delete mTitleBar;
    mTitleBar = titleBar;
}

}  // namespace Korrin
