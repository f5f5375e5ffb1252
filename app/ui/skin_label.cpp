/*
 * Paints the label in two ways: one line cut with an ellipsis, or text broken at any character
 * over several rows. The background is filled first, so it shows even without text or a usable
 * font.
 */
#include "app/ui/skin_label.h"

#include "app/ui/skin_text.h"

using Skin::SkinFont;
using Skin::SkinRect;

void SkinLabel::paint(Skin::DialogBackBuffer& canvas) {
    const SkinRect& r = rect();
    if (Skin::alphaOf(mBackground) != 0) canvas.fill(r, mBackground);
    const SkinFont font = SkinFont::select(12);
    if (!font.usable() || windowText().empty()) return;
    const std::string& text = windowText();
    if (!mWrapped) {
        const std::string line = Skin::ellipsizeWord(text, r.width(), font);
        const int x = Skin::alignedX(r, font.measure(line), mCentred ? Skin::kAlignCenter : Skin::kAlignNear);
        font.draw(canvas, x, Skin::centredY(r, font.height()), line, mTextColour);
        return;
    }
    // Character by character onto as many lines as the height holds.
    int y = r.top;
    std::size_t begin = 0;
    // Only whole rows are drawn: a height of 30 with a font height of 14 holds two, and the rest
    // of the text is dropped.
    while (begin < text.size() && y + font.height() <= r.bottom) {
        std::size_t end = begin;
        int width = 0;
        while (end < text.size()) {
            const std::size_t len = SkinFont::charLength(text, end);
            const int w = font.measure(text, end, end + len);
            // The first character is taken even when wider than the label; otherwise the row would
            // stay empty and begin would never advance.
            if (width + w > r.width() && end > begin) break;
            width += w;
            end += len;
        }
        const std::string line = text.substr(begin, end - begin);
        const int x = Skin::alignedX(r, width, mCentred ? Skin::kAlignCenter : Skin::kAlignNear);
        font.draw(canvas, x, y, line, mTextColour);
        y += font.height();
        begin = end;
    }
}
