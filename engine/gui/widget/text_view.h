// engine/gui/widget/text_view.h
// G_TextView: the view that shows text (labels, counts, prices, messages,
// button captions). It splits its GBK text into lines by its style, renders
// each line with a bitmap font of its own into a texture one line high, and
// places the line quads inside its rectangle by gravity and padding, each
// clipped to the visible part of the view at one texel per pixel.
// Rendering is lazy: setters mark the view dirty and the next draw of the
// visible view renders again (at most once per frame).
// Owns its fonts. No lock: callers hold the engine lock; drawing and
// rendering run in the frame on the window thread with a GL context current.
#pragma once

#include <string>
#include <vector>

#include "engine/gui/gui_types.h"
#include "engine/gui/view.h"

namespace Korrin {

class G_ImageFont;

enum eTextViewStyle : int {
    TEXT_STYLE_SINGLE_LINE = 1,
    TEXT_STYLE_MULTI_LINE = 2,
    TEXT_STYLE_AUTO_RETURN = 4
};

class G_TextView : public G_View {
public:
    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;
    static constexpr int TOP = 2;
    static constexpr int BOTTOM = 3;

    // Gravity bits of setTextLayoutStyle.
    static constexpr int GRAVITY_TOP = 0x1;
    static constexpr int GRAVITY_LEFT = 0x2;
    static constexpr int GRAVITY_RIGHT = 0x4;
    static constexpr int GRAVITY_BOTTOM = 0x8;
    static constexpr int GRAVITY_CENTER_HORIZONTAL = 0x10;
    static constexpr int GRAVITY_CENTER_VERTICAL = 0x20;
    static constexpr int GRAVITY_ABSOLUTE = 0x400;
    // Read as top-left (3).
    static constexpr int GRAVITY_TOP_LEFT = 0x10000000;
    // Lines wider than this are not rendered (the previous ones stay).
    static constexpr int kMaxTextWidth = 1024;

    G_TextView();
    ~G_TextView() override;

    // Told every text (GBK) a visible view renders anew; none by default.
    // Lets a program keep a record of what the player was shown.
    using ShownTextWatcher = void (*)(const std::string& text);
    static void setShownTextWatcher(ShownTextWatcher watcher);

    void draw(double elapsed) override;
    // The view's own layout, then the placement of its lines.
    void requestLayout() override;
    // The view's alpha and every line's.
    void setAlpha(float alpha) override;
    void androidResume() override;
    void releaseTexture() override;
    int getContentWidth() const override;
    int getContentHeight() const override;
    // Places the rendered lines by gravity, padding and line space.
    virtual void requestTextLayout();

    // An empty text is stored without rendering: the lines shown stay.
    void setText(std::string text);
    void setText(int value);
    void setText(float value);
    std::string getText() const { return mText; }
    // Stored as 0xRRGGBBFF.
    void setTextColor(Rgb color);
    unsigned int getTextColor() const { return mTextColor; }
    void setFontSize(int size);
    int getFontSize() const { return mFontSize; }
    void setFontStyle(int style);
    int getFontStyle() const { return mFontStyle; }
    void setStyle(eTextViewStyle style);
    eTextViewStyle getStyle() { return mStyle; }
    void setLineSpace(unsigned int space);
    unsigned int getLineSpace() const { return mLineSpace; }
    void setTextLayoutStyle(int gravity);
    int getTextLayoutStyle() const { return mGravity; }
    // Offset of the text block from the left and top edges; gravity becomes
    // absolute (1024).
    void setTextPos(int x, int y);
    // left, right, top, bottom; nothing is laid out again.
    void setPadding(unsigned int left, unsigned int right, unsigned int top, unsigned int bottom);
    void setPaddingLeft(unsigned int value);
    void setPaddingRight(unsigned int value);
    void setPaddingTop(unsigned int value);
    void setPaddingBottom(unsigned int value);
    // Alpha of every line that exists now.
    void setFontAlpha(float alpha);

    const std::vector<std::string>& getLines() const { return mLines; }
    const std::vector<G_ImageFont*>& getFonts() const { return mFonts; }
    bool isDirty() const { return mDirty; }
    // Width of the widest line and height of all lines, from the last split.
    int getTextWidth() const;
    int getTextHeight() const;
    // Pixel width of one line of GBK text in this view's font size and
    // style, as the view would render it.
    int lineWidth(const std::string& line) const;

protected:
    void splitText();
    void splitTextWithSingleLine();
    void splitTextWithMultiLine();
    void splitTextWithAutoReturn();
    // Renders every line into its font (the view is dirty).
    void initText();
    void drawTexts();
    int lineHeight() const;

    std::string mText;
    unsigned int mTextColor = 0xFFFFFFFFu;
    Point mTextPos;
    int mGravity = GRAVITY_TOP | GRAVITY_LEFT;
    int mFontSize = 12;
    int mFontStyle = 1;
    std::vector<G_ImageFont*> mFonts;
    std::vector<std::string> mLines;
    eTextViewStyle mStyle = TEXT_STYLE_SINGLE_LINE;
    unsigned int mLineSpace = 0;
    bool mDirty = false;
    unsigned int mPadding[4] = {0, 0, 0, 0};
};

}  // namespace Korrin
