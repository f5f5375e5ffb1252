// engine/gui/widget/window.h
// A window frame description: G_Window holds a title bar, and
// G_WindowTitleBar holds an icon, minimise, maximise and close buttons and a
// title. Both are holders: they create and own their parts (none is a child
// of the group, each is deleted exactly once by its holder) and offer setters
// for the pictures and the title; the game never places or draws them.
// No lock: callers hold the engine lock.
#pragma once

#include <string>

#include "engine/gui/view_group.h"

namespace Korrin {

class G_ABaseTexture;
class G_Button;
class G_TextView;

class G_WindowTitleBar : public G_ViewGroup {
public:
    static constexpr int ICON_WIDTH = 20;

    G_WindowTitleBar();
    ~G_WindowTitleBar() override;

    // Each sets that part's own texture (G_View::setTexture).
    void setIcon(G_ABaseTexture* texture);
    void setCloseImage(G_ABaseTexture* texture);
    void setMinimizeImage(G_ABaseTexture* texture);
    void setMaximizeImage(G_ABaseTexture* texture);
    void setTitleText(std::string text);

    G_View* getIconView() const { return mIconView; }
    G_Button* getCloseButton() const { return mCloseButton; }
    G_Button* getMinimizeButton() const { return mMinimizeButton; }
    G_Button* getMaximizeButton() const { return mMaximizeButton; }
    G_TextView* getTitleView() const { return mTitleView; }

private:
    G_View* mIconView = nullptr;
    G_Button* mCloseButton = nullptr;
    G_Button* mMinimizeButton = nullptr;
    G_Button* mMaximizeButton = nullptr;
    G_TextView* mTitleView = nullptr;
};

class G_Window : public G_ViewGroup {
public:
    static constexpr int BAR_HEIGHT = 26;

    G_Window();
    ~G_Window() override;

    // Takes ownership (an earlier bar is deleted); the bar is not a child.
    void setTitleBar(G_WindowTitleBar* titleBar);
    G_WindowTitleBar* getTitleBar() const { return mTitleBar; }

private:
    G_WindowTitleBar* mTitleBar = nullptr;
};

}  // namespace Korrin
