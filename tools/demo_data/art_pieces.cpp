// tools/demo_data/art_pieces.cpp
#include "tools/demo_data/art_pieces.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DemoArt {

// A wooden frame around parchment, a title band across the top when
// `band` > 0.
void panelFrame(Canvas& c, int band) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float r = std::min(12.0f, std::min(w, h) / 4);
    c.roundRect(0, 0, w, h, r, kWoodDark);
    c.roundRectGradient(3, 3, w - 3, h - 3, std::max(1.0f, r - 3), kParchment, kParchmentDeep);
    if (band > 0) {
        // Light enough for the dark grey titles the panels write on it.
        c.roundRectGradient(3, 3, w - 3, static_cast<float>(band), std::max(1.0f, r - 3), rgb(252, 220, 150),
                            rgb(226, 176, 100));
        c.rect(3, static_cast<float>(band) - 2, w - 3, static_cast<float>(band), kWoodDark);
        c.rect(8, 5, w - 8, 7, rgb(255, 255, 255, 70));
    }
}

void openTopPanelFrame(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float r = std::min(12.0f, std::min(w, h) / 4);
    // Started above the picture, so that the top rim and corners fall outside it.
    c.roundRect(0, -r, w, h, r, kWoodDark);
    c.roundRectGradient(3, -r, w - 3, h - 3, std::max(1.0f, r - 3), kParchment, kParchmentDeep);
}

// A button: rounded body, light top, dark rim; pressed is darker and sunk by a pixel.
void buttonBody(Canvas& c, float x0, float y0, float x1, float y1, uint32_t colour, bool pressed) {
    const float r = std::min(8.0f, (y1 - y0) / 2.5f);
    c.roundRect(x0, y0 + 1, x1, y1, r, rgb(0, 0, 0, 90));
    const float dy = pressed ? 1.0f : 0.0f;
    c.roundRect(x0, y0 + dy, x1, y1 - 1 + dy, r, shade(colour, 0.55f));
    const uint32_t face = pressed ? shade(colour, 0.78f) : colour;
    c.roundRectGradient(x0 + 1.5f, y0 + 1.5f + dy, x1 - 1.5f, y1 - 2.5f + dy, std::max(1.0f, r - 1.5f),
                        pressed ? shade(face, 0.9f) : mix(face, kWhite, 0.35f), shade(face, 0.92f));
    if (!pressed) c.roundRect(x0 + 4, y0 + 3, x1 - 4, y0 + (y1 - y0) * 0.4f, r / 2, rgb(255, 255, 255, 60));
}

void captionButton(Canvas& c, bool pressed) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float r = std::min(8.0f, h / 2.5f);
    c.roundRect(0, 1, w, h, r, rgb(0, 0, 0, 70));
    c.roundRect(0, 0, w, h - 1, r, shade(kGreen, 0.7f));
    // One face for both pictures: some dialogs rest on one, some on the
    // other, and all must look alike at rest. The unpressed one only adds a
    // thin highlight along its top edge, clear of the caption.
    c.roundRectGradient(1.5f, 1.5f, w - 1.5f, h - 2.5f, std::max(1.0f, r - 1.5f), rgb(212, 236, 192),
                        rgb(190, 224, 166));
    if (!pressed) c.rect(r, 2, w - r, 3, rgb(255, 255, 255, 150));
}

void textPlate(Canvas& c, float top, uint32_t face, uint32_t rim) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float r = std::min(10.0f, std::min(w, h - top) / 4);
    c.roundRect(0, top, w, h, r, rim);
    c.roundRect(1.5f, top + 1.5f, w - 1.5f, h - 1.5f, std::max(1.0f, r - 1.5f), face);
}

// A square tool button: a pictogram over its label; the pressed one is
// darker, sunk and ringed in gold.
void toolButton(Canvas& c, const Pictogram& draw, const std::string& label, uint32_t colour, bool pressed) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    buttonBody(c, 1, 1, w - 1, h - 1, colour, pressed);
    if (pressed) c.fillShape(0, 0, w, h, [=](float x, float y) {
        const bool outer = x >= 1 && y >= 1 && x < w - 1 && y < h - 1;
        const bool inner = x >= 3.5f && y >= 3.5f && x < w - 3.5f && y < h - 3.5f;
        return outer && !inner;
    }, kGold);
    const float d = pressed ? 1.0f : 0.0f;
    // Without a label the pictogram takes the whole face.
    const float labelH = label.empty() ? 0.0f : 17.0f;
    const float s = std::min(w - 10, h - labelH - 6);
    draw(c, w / 2, 4 + s / 2 + d, s);
    if (label.empty()) return;
    const int scale = 1;
    int text = Canvas::textWidth(label, scale);
    c.text(label, static_cast<int>((w - static_cast<float>(text)) / 2), static_cast<int>(h - labelH - 2 + d), kWhite, scale,
           kOutline);
}

// A button whose label is its face.
void labelButton(Canvas& c, const std::string& label, uint32_t colour, bool pressed) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    buttonBody(c, 0, 0, w, h, colour, pressed);
    const int scale = (h >= 40 && Canvas::textWidth(label, 2) + 12 <= w) ? 2 : 1;
    c.centredText(label, 0, pressed ? 1 : 0, w, h - 1 + (pressed ? 1 : 0), kWhite, scale, kOutline);
}

// A round arrow button.
void roundArrow(Canvas& c, float angle, bool pressed) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float r = std::min(w, h) / 2 - 1;
    c.circle(w / 2, h / 2 + 1, r, rgb(0, 0, 0, 90));
    c.circle(w / 2, h / 2, r, kWoodDark);
    c.circle(w / 2, h / 2 + (pressed ? 1 : 0), r - 1.5f, pressed ? rgb(200, 150, 40) : kGold);
    arrow(c, w / 2, h / 2 + (pressed ? 1 : 0), r * 1.3f, angle, pressed ? rgb(120, 70, 20) : kWoodDark);
}

// A stamp: one character on a coloured disc.
void badge(Canvas& c, const std::string& character, uint32_t colour) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.circle(w / 2, h / 2, std::min(w, h) / 2, colour);
    c.centredText(character, 0, 0, w, h, kWhite, 1);
}

// A tour card: a frame with a pictogram and a sentence.
void tourCard(Canvas& c, const Pictogram& draw, const std::string& title, const std::string& line) {
    panelFrame(c, kTourTitleBand);
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.centredText(title, 0, 4, w, kTourTitleBand, kWhite, 1, kOutline);
    draw(c, 50, kTourTitleBand + (h - kTourTitleBand) / 2, 64);
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
        const std::size_t end = line.find('\n', from);
        lines.push_back(line.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    const int top = static_cast<int>(kTourTitleBand + (h - kTourTitleBand) / 2) -
                    (static_cast<int>(lines.size()) * kTourLineStep - 4) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i)
        c.text(lines[i], kTourTextLeft, top + static_cast<int>(i) * kTourLineStep, kInk, 1);
}

// One frame of an action's animation: the pictogram grows in, sparkles turn.
void actionFrame(Canvas& c, const Pictogram& draw, int frame, int frames) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float t = static_cast<float>(frame) / static_cast<float>(frames);
    const float grow = 0.55f + 0.45f * std::sin(std::min(1.0f, t * 2.0f) * kPi / 2);
    for (int i = 0; i < 4; ++i) {
        const float a = t * 2 * kPi + i * kPi / 2;
        star(c, w / 2 + std::cos(a) * w * 0.38f, h / 2 + std::sin(a) * h * 0.38f, w * 0.22f, rgb(255, 240, 120, 220));
    }
    draw(c, w / 2, h / 2, std::min(w, h) * 0.7f * grow);
}

// Sky, hills, a sun and a fence; the login screen's background.
void meadow(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.fillShape(0, 0, w, h, [](float, float) { return true; },
                [=](int, int y) { return mix(kSkyTop, kSkyLow, std::min(1.0f, y / (h * 0.6f))); });
    c.circle(w * 0.82f, h * 0.18f, h * 0.08f, rgb(255, 236, 150));
    for (int i = 0; i < 3; ++i) {
        const float cx = w * (0.15f + i * 0.3f), cy = h * (0.16f + (i % 2) * 0.06f);
        c.ellipse(cx, cy, h * 0.1f, h * 0.04f, rgb(255, 255, 255, 230));
        c.ellipse(cx + h * 0.06f, cy - h * 0.025f, h * 0.07f, h * 0.04f, rgb(255, 255, 255, 230));
    }
    c.fillShape(0, h * 0.45f, w, h, [=](float x, float y) { return y > h * 0.58f + std::sin(x / w * 5.0f) * h * 0.05f; },
                rgb(110, 180, 80));
    c.fillShape(0, h * 0.55f, w, h, [=](float x, float y) { return y > h * 0.7f + std::sin(x / w * 3.0f + 1) * h * 0.04f; },
                rgb(90, 160, 60));
    for (float x = 10; x < w; x += 40) c.rect(x, h * 0.78f, x + 8, h * 0.92f, rgb(240, 230, 210));
    c.rect(0, h * 0.81f, w, h * 0.83f, rgb(240, 230, 210));
    c.rect(0, h * 0.87f, w, h * 0.89f, rgb(240, 230, 210));
}

namespace {

// The title's two characters, 牧 and 场, as brush strokes: each a
// polyline in the character's unit square, y downwards.
using Stroke = std::vector<Point>;
const std::vector<Stroke> kTitle[] = {
    {{{0.16f, 0.10f}, {0.06f, 0.36f}},
     {{0.08f, 0.32f}, {0.38f, 0.28f}},
     {{0.22f, 0.06f}, {0.22f, 0.94f}},
     {{0.04f, 0.68f}, {0.40f, 0.52f}},
     {{0.64f, 0.06f}, {0.52f, 0.38f}},
     {{0.56f, 0.26f}, {0.96f, 0.26f}},
     {{0.82f, 0.28f}, {0.68f, 0.62f}, {0.46f, 0.92f}},
     {{0.58f, 0.50f}, {0.96f, 0.92f}}},
    {{{0.04f, 0.38f}, {0.34f, 0.38f}},
     {{0.19f, 0.10f}, {0.19f, 0.80f}},
     {{0.02f, 0.88f}, {0.38f, 0.70f}},
     {{0.48f, 0.12f}, {0.86f, 0.12f}, {0.58f, 0.38f}, {0.94f, 0.38f}, {0.92f, 0.80f}, {0.80f, 0.92f}},
     {{0.70f, 0.46f}, {0.52f, 0.84f}},
     {{0.84f, 0.46f}, {0.66f, 0.90f}}},
};

// Every stroke of the title in one colour, `width` thick, the characters
// `size` square from (x, y) on.
void titleStrokes(Canvas& c, float x, float y, float size, float width, uint32_t colour) {
    for (std::size_t ch = 0; ch < 2; ++ch) {
        const float left = x + ch * size * 1.1f;
        for (const Stroke& stroke : kTitle[ch])
            for (std::size_t i = 0; i + 1 < stroke.size(); ++i)
                c.line(left + stroke[i].x * size, y + stroke[i].y * size, left + stroke[i + 1].x * size,
                       y + stroke[i + 1].y * size, width, colour);
    }
}

}  // namespace

void logo(Canvas& c, float cx, float cy, float size) {
    // A wooden sign with a sprout on its top edge.
    const float halfW = size * 1.35f, halfH = size * 0.66f;
    c.ellipse(cx - size * 0.12f, cy - halfH - size * 0.08f, size * 0.14f, size * 0.06f, kGreen);
    c.ellipse(cx + size * 0.12f, cy - halfH - size * 0.1f, size * 0.14f, size * 0.06f, rgb(110, 180, 70));
    c.line(cx, cy - halfH, cx, cy - halfH - size * 0.12f, size * 0.04f, rgb(60, 120, 40));
    c.roundRect(cx - halfW + size * 0.04f, cy - halfH + size * 0.06f, cx + halfW + size * 0.04f, cy + halfH + size * 0.06f,
                size * 0.16f, rgb(40, 24, 10, 110));
    c.roundRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH, size * 0.16f, kWoodDark);
    c.roundRectGradient(cx - halfW + size * 0.06f, cy - halfH + size * 0.06f, cx + halfW - size * 0.06f,
                        cy + halfH - size * 0.06f, size * 0.12f, rgb(206, 148, 84), rgb(160, 104, 54));
    const float x = cx - size * 1.05f, y = cy - size * 0.5f;
    titleStrokes(c, x + size * 0.03f, y + size * 0.04f, size, size * 0.17f, rgb(60, 30, 10, 140));
    titleStrokes(c, x, y, size, size * 0.17f, kWoodDark);
    titleStrokes(c, x, y, size, size * 0.1f, rgb(255, 244, 210));
}

void loginBackdrop(Canvas& c) {
    meadow(c);
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    logo(c, w / 2, h * 0.17f, h * 0.18f);
}

// A statue's head: every number gives another face.
void drawHead(Canvas& c, int statue) {
    const float s = static_cast<float>(std::min(c.width(), c.height()));
    if (statue == 0) {
        // No statue chosen: a plain silhouette.
        c.roundRect(0, 0, s, s, s * 0.15f, rgb(214, 208, 196));
        c.ellipse(s / 2, s * 0.98f, s * 0.36f, s * 0.24f, rgb(150, 144, 136));
        c.circle(s / 2, s * 0.44f, s * 0.24f, rgb(150, 144, 136));
        return;
    }
    const uint32_t backs[] = {rgb(140, 200, 240), rgb(250, 200, 140), rgb(190, 230, 150), rgb(230, 170, 220)};
    const uint32_t hairs[] = {rgb(40, 30, 20), rgb(150, 80, 30), rgb(230, 190, 90), rgb(90, 50, 40), rgb(30, 30, 60)};
    const int n = statue < 0 ? -statue : statue;
    c.roundRect(0, 0, s, s, s * 0.15f, backs[n % 4]);
    c.ellipse(s / 2, s * 0.98f, s * 0.36f, s * 0.22f, n % 2 ? kRed : kBlue);
    c.circle(s / 2, s * 0.48f, s * 0.27f, kSkinTone);
    const uint32_t hair = hairs[(n / 2) % 5];
    c.fillShape(0, 0, s, s, [=](float x, float y) {
        const float dx = x - s / 2, dy = y - s * 0.46f;
        return dx * dx + dy * dy <= s * s * 0.085f && y < s * (0.38f + 0.04f * (n % 3));
    }, hair);
    if (n % 3 == 1) c.rect(s * 0.2f, s * 0.22f, s * 0.8f, s * 0.3f, kRed);  // a hat band
    c.circle(s * 0.4f, s * 0.5f, s * 0.03f, kInk);
    c.circle(s * 0.6f, s * 0.5f, s * 0.03f, kInk);
    c.line(s * 0.42f, s * 0.62f, s * 0.5f, s * 0.65f, s * 0.03f, kInk);
    c.line(s * 0.5f, s * 0.65f, s * 0.58f, s * 0.62f, s * 0.03f, kInk);
}

}  // namespace DemoArt
