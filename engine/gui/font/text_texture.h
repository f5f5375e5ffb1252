// engine/gui/font/text_texture.h
// G_TextTexture: a whole text (several lines, with padding and line space,
// optionally over a background picture) rendered by the bitmap fonts into an
// ordinary engine texture, so text can sit on scene geometry (the talk
// bubbles over animals). With a background the text wraps to the picture's
// inner width; without one the texture is sized to the text, at most 1024
// pixels each way.
// Owns its background picture. The setters only store: the text is rendered
// at the first generateTexture() (the first draw) and not again while a GL
// texture exists. Window (frame) thread only, with a GL context current.
#pragma once

#include <string>
#include <vector>

#include "engine/asset/asset.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_types.h"

namespace Korrin {

class G_TextTexture : public G_ABaseTexture, public G_ImageFont {
public:
    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;
    static constexpr int TOP = 2;
    static constexpr int BOTTOM = 3;
    // Largest side of a text texture sized to its text.
    static constexpr int kMaxSide = 1024;

    G_TextTexture();
    G_TextTexture(const G_TextTexture&) = delete;
    G_TextTexture& operator=(const G_TextTexture&) = delete;
    ~G_TextTexture() override;

    // Takes ownership of the picture; an earlier one is deleted.
    void setBackgroundTex(G_ABaseTexture* texture);
    void setText(std::string text);
    void setText(int value);
    // Stored as 0xRRGGBBFF.
    void setTextColor(Rgb color);
    void setLineSpace(unsigned int space);
    void setFontStyle(int style);
    // left, right, top, bottom
    void setPadding(unsigned int left, unsigned int right, unsigned int top, unsigned int bottom);
    void setPaddingLeft(unsigned int value);
    void setPaddingRight(unsigned int value);
    void setPaddingTop(unsigned int value);
    void setPaddingBottom(unsigned int value);

    // Wraps the text to the background's inner width; false without one.
    bool splitTextWidthAutoReturn();
    // Splits at line feeds and gives the text's size with the padding.
    void splitTextWidthAutoCaculate(int& width, int& height);

    // Renders the whole text (start and count are only checked) into the
    // pixel buffer; the pixels wait there for generateTexture().
    void initText(const char* text, unsigned int color, int start, int count) override;
    void generateTexture() override;
    int getWidth() override;
    int getHeight() override;

    const std::vector<std::string>& getLines() const { return mLines; }
    const std::string& getText() const { return mText; }

private:
    // Both sides: the background's, or the text's rounded up.
    void computeSize();
    int lineHeight() const;
    int glyphWidth(unsigned char lead) const;
    // Texture side for a text `size` pixels long: a power of two, capped.
    static int textureSide(int size);

    G_ABaseTexture* mBackground = nullptr;
    std::string mText;
    int mFontSize = 12;
    int mFontStyle = 1;
    std::vector<std::string> mLines;
    unsigned int mTextColor = 0;
    unsigned int mPadding[4] = {0, 0, 0, 0};
    unsigned int mLineSpace = 0;
};

}  // namespace Korrin
