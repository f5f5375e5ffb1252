// tools/demo_data/demo_art.cpp
#include "tools/demo_data/demo_art.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/file_writers/ui_pack.h"
#include "tools/demo_data/canvas.h"

namespace DemoArt {

namespace {

constexpr float kPi = 3.14159265f;

// The palette: warm wood and parchment for frames, leafy greens for
// actions, white labels outlined dark so they read on any colour.
constexpr uint32_t kClear = 0;
constexpr uint32_t kWood = rgb(150, 98, 52);
constexpr uint32_t kWoodDark = rgb(96, 58, 28);
constexpr uint32_t kParchment = rgb(250, 238, 204);
constexpr uint32_t kParchmentDeep = rgb(236, 214, 168);
constexpr uint32_t kInk = rgb(70, 40, 18);
constexpr uint32_t kWhite = rgb(255, 255, 255);
constexpr uint32_t kOutline = rgb(40, 28, 16, 230);
constexpr uint32_t kGold = rgb(250, 196, 40);
constexpr uint32_t kRed = rgb(214, 52, 40);
constexpr uint32_t kGreen = rgb(70, 160, 60);
constexpr uint32_t kBlue = rgb(60, 130, 210);
constexpr uint32_t kSkyTop = rgb(110, 170, 235);
constexpr uint32_t kSkyLow = rgb(200, 230, 250);

// ---- pictograms, drawn into the square (cx ± s/2, cy ± s/2) ----

using Pictogram = std::function<void(Canvas&, float cx, float cy, float s)>;

void eye(Canvas& c, float x, float y, float s) {
    c.ellipse(x, y, s * 0.46f, s * 0.28f, kWhite);
    c.fillShape(x - s / 2, y - s / 2, x + s / 2, y + s / 2, [=](float px, float py) {
        const float e = ((px - x) * (px - x)) / (s * s * 0.21f) + ((py - y) * (py - y)) / (s * s * 0.078f);
        const float f = ((px - x) * (px - x)) / (s * s * 0.16f) + ((py - y) * (py - y)) / (s * s * 0.05f);
        return e <= 1.0f && f > 1.0f;
    }, kInk);
    c.circle(x, y, s * 0.17f, rgb(70, 120, 60));
    c.circle(x, y, s * 0.08f, rgb(20, 20, 20));
    c.circle(x - s * 0.05f, y - s * 0.06f, s * 0.035f, kWhite);
}

void bag(Canvas& c, float x, float y, float s) {
    c.ring(x, y - s * 0.26f, s * 0.14f, s * 0.06f, kWoodDark);
    c.roundRect(x - s * 0.38f, y - s * 0.2f, x + s * 0.38f, y + s * 0.42f, s * 0.14f, rgb(196, 120, 56));
    c.roundRect(x - s * 0.38f, y - s * 0.2f, x + s * 0.38f, y + s * 0.02f, s * 0.12f, rgb(170, 96, 40));
    c.rect(x - s * 0.06f, y - s * 0.04f, x + s * 0.06f, y + s * 0.12f, kGold);
}

void cross(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.44f, kWhite);
    c.roundRect(x - s * 0.11f, y - s * 0.32f, x + s * 0.11f, y + s * 0.32f, s * 0.04f, kRed);
    c.roundRect(x - s * 0.32f, y - s * 0.11f, x + s * 0.32f, y + s * 0.11f, s * 0.04f, kRed);
}

void clockFace(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.44f, rgb(90, 70, 40));
    c.circle(x, y, s * 0.37f, kWhite);
    for (int i = 0; i < 12; ++i) {
        const float a = i * kPi / 6.0f;
        c.circle(x + std::cos(a) * s * 0.3f, y + std::sin(a) * s * 0.3f, s * 0.025f, kInk);
    }
    c.line(x, y, x, y - s * 0.25f, s * 0.07f, kInk);
    c.line(x, y, x + s * 0.18f, y + s * 0.05f, s * 0.07f, kInk);
}

void hurry(Canvas& c, float x, float y, float s) {
    clockFace(c, x - s * 0.08f, y + s * 0.04f, s * 0.8f);
    c.polygon({{x + s * 0.2f, y - s * 0.46f}, {x + s * 0.02f, y - s * 0.02f}, {x + s * 0.17f, y - s * 0.02f},
               {x + s * 0.06f, y + s * 0.4f}, {x + s * 0.42f, y - s * 0.12f}, {x + s * 0.26f, y - s * 0.12f},
               {x + s * 0.4f, y - s * 0.46f}},
              kGold);
}

void egg(Canvas& c, float x, float y, float s, uint32_t colour = rgb(250, 240, 220)) {
    c.fillShape(x - s / 2, y - s / 2, x + s / 2, y + s / 2, [=](float px, float py) {
        const float dy = (py - y) / (s * 0.45f);
        const float w = s * (dy < 0 ? 0.30f : 0.36f);
        return dy >= -1 && dy <= 1 && std::fabs(px - x) <= w * std::sqrt(1 - dy * dy);
    }, colour);
    c.ellipse(x - s * 0.1f, y - s * 0.15f, s * 0.06f, s * 0.1f, rgb(255, 255, 255, 200));
}

void basket(Canvas& c, float x, float y, float s) {
    c.ring(x, y, s * 0.34f, s * 0.07f, kWoodDark);
    c.rect(x - s * 0.5f, y - s * 0.02f, x + s * 0.5f, y + s * 0.05f, kClear);
    egg(c, x - s * 0.16f, y - s * 0.04f, s * 0.36f);
    egg(c, x + s * 0.14f, y - s * 0.06f, s * 0.36f, rgb(240, 210, 160));
    c.polygon({{x - s * 0.46f, y}, {x + s * 0.46f, y}, {x + s * 0.34f, y + s * 0.42f}, {x - s * 0.34f, y + s * 0.42f}},
              rgb(200, 140, 60));
    for (int i = 0; i < 3; ++i)
        c.line(x - s * 0.4f, y + s * (0.1f + i * 0.11f), x + s * 0.4f, y + s * (0.1f + i * 0.11f), s * 0.03f, kWoodDark);
}

void hand(Canvas& c, float x, float y, float s) {
    const uint32_t skin = rgb(250, 204, 160);
    c.roundRect(x - s * 0.26f, y - s * 0.06f, x + s * 0.24f, y + s * 0.4f, s * 0.12f, skin);
    for (int i = 0; i < 4; ++i) {
        const float fx = x - s * 0.2f + i * s * 0.13f;
        c.roundRect(fx - s * 0.055f, y - s * (0.36f - (i == 0 || i == 3 ? 0.06f : 0.0f)), fx + s * 0.055f, y + s * 0.05f,
                    s * 0.05f, skin);
    }
    c.line(x - s * 0.24f, y + s * 0.1f, x - s * 0.42f, y - s * 0.08f, s * 0.12f, skin);
    c.circle(x + s * 0.3f, y - s * 0.3f, s * 0.1f, kGold);
}

void bottle(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.08f, y - s * 0.44f, x + s * 0.08f, y - s * 0.3f, rgb(150, 100, 60));
    c.rect(x - s * 0.1f, y - s * 0.32f, x + s * 0.1f, y - s * 0.14f, rgb(200, 230, 240, 230));
    c.circle(x, y + s * 0.12f, s * 0.3f, rgb(200, 230, 240, 230));
    c.fillShape(x - s * 0.3f, y, x + s * 0.3f, y + s * 0.42f, [=](float px, float py) {
        return py > y + s * 0.06f && (px - x) * (px - x) + (py - y - s * 0.12f) * (py - y - s * 0.12f) <= s * s * 0.07f;
    }, rgb(150, 60, 190));
    c.circle(x - s * 0.1f, y + s * 0.2f, s * 0.04f, rgb(230, 200, 255));
}

void arrow(Canvas& c, float x, float y, float s, float angle, uint32_t colour) {
    auto at = [&](float u, float v) {
        return Point{x + (u * std::cos(angle) - v * std::sin(angle)) * s, y + (u * std::sin(angle) + v * std::cos(angle)) * s};
    };
    // Pointing along +u.
    c.polygon({at(0.42f, 0.0f), at(0.0f, -0.38f), at(0.0f, -0.16f), at(-0.4f, -0.16f), at(-0.4f, 0.16f),
               at(0.0f, 0.16f), at(0.0f, 0.38f)},
              colour);
}

void upArrow(Canvas& c, float x, float y, float s) {
    arrow(c, x, y, s, -kPi / 2, rgb(255, 214, 60));
    arrow(c, x, y - s * 0.02f, s * 0.7f, -kPi / 2, rgb(255, 240, 160));
}

// Turning the view: a circling arrow.
void turn(Canvas& c, float x, float y, float s) {
    c.fillShape(x - s / 2, y - s / 2, x + s / 2, y + s / 2, [=](float px, float py) {
        const float dx = px - x, dy = py - y, d = std::sqrt(dx * dx + dy * dy);
        return d >= s * 0.26f && d <= s * 0.38f && !(dx > 0 && dy < 0 && dy > -dx * 1.2f);
    }, kBlue);
    c.polygon({{x + s * 0.18f, y - s * 0.46f}, {x + s * 0.48f, y - s * 0.2f}, {x + s * 0.14f, y - s * 0.1f}}, kBlue);
}

void house(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.32f, y - s * 0.05f, x + s * 0.32f, y + s * 0.4f, rgb(240, 224, 190));
    c.polygon({{x - s * 0.46f, y}, {x, y - s * 0.42f}, {x + s * 0.46f, y}}, kRed);
    c.rect(x - s * 0.09f, y + s * 0.12f, x + s * 0.09f, y + s * 0.4f, kWoodDark);
    c.rect(x + s * 0.14f, y + s * 0.04f, x + s * 0.26f, y + s * 0.16f, kBlue);
}

void shop(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.36f, y - s * 0.08f, x + s * 0.36f, y + s * 0.42f, rgb(240, 224, 190));
    for (int i = 0; i < 5; ++i) {
        const float x0 = x - s * 0.44f + i * s * 0.176f;
        c.rect(x0, y - s * 0.36f, x0 + s * 0.176f, y - s * 0.1f, i % 2 ? kWhite : kRed);
        c.circle(x0 + s * 0.088f, y - s * 0.1f, s * 0.088f, i % 2 ? kWhite : kRed);
    }
    c.rect(x - s * 0.08f, y + s * 0.1f, x + s * 0.1f, y + s * 0.42f, kWoodDark);
    c.circle(x + s * 0.24f, y + s * 0.18f, s * 0.08f, kGold);
}

void barn(Canvas& c, float x, float y, float s) {
    c.polygon({{x - s * 0.42f, y - s * 0.08f}, {x - s * 0.22f, y - s * 0.36f}, {x + s * 0.22f, y - s * 0.36f},
               {x + s * 0.42f, y - s * 0.08f}, {x + s * 0.42f, y + s * 0.42f}, {x - s * 0.42f, y + s * 0.42f}},
              rgb(190, 50, 40));
    c.rect(x - s * 0.2f, y + s * 0.04f, x + s * 0.2f, y + s * 0.42f, kWhite);
    c.rect(x - s * 0.16f, y + s * 0.08f, x + s * 0.16f, y + s * 0.42f, rgb(150, 40, 30));
    c.line(x - s * 0.16f, y + s * 0.08f, x + s * 0.16f, y + s * 0.42f, s * 0.05f, kWhite);
    c.line(x + s * 0.16f, y + s * 0.08f, x - s * 0.16f, y + s * 0.42f, s * 0.05f, kWhite);
}

void exitDoor(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.34f, y - s * 0.4f, x + s * 0.06f, y + s * 0.4f, kWoodDark);
    c.rect(x - s * 0.28f, y - s * 0.34f, x + s * 0.0f, y + s * 0.4f, rgb(200, 150, 90));
    c.circle(x - s * 0.05f, y, s * 0.04f, kGold);
    arrow(c, x + s * 0.2f, y, s * 0.6f, 0.0f, rgb(90, 200, 90));
}

void closeMark(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.44f, kRed);
    c.line(x - s * 0.2f, y - s * 0.2f, x + s * 0.2f, y + s * 0.2f, s * 0.12f, kWhite);
    c.line(x + s * 0.2f, y - s * 0.2f, x - s * 0.2f, y + s * 0.2f, s * 0.12f, kWhite);
}

void coin(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.46f, rgb(200, 140, 20));
    c.circle(x, y, s * 0.36f, kGold);
    c.rect(x - s * 0.06f, y - s * 0.22f, x + s * 0.06f, y + s * 0.22f, rgb(200, 140, 20));
}

// 元宝: a gold ingot, a boat-shaped bar with a raised middle.
void ingot(Canvas& c, float x, float y, float s) {
    c.polygon({{x - s * 0.48f, y - s * 0.08f}, {x + s * 0.48f, y - s * 0.08f}, {x + s * 0.3f, y + s * 0.34f},
               {x - s * 0.3f, y + s * 0.34f}},
              rgb(200, 140, 20));
    c.ellipse(x, y - s * 0.1f, s * 0.26f, s * 0.24f, kGold);
    c.polygon({{x - s * 0.42f, y - s * 0.04f}, {x + s * 0.42f, y - s * 0.04f}, {x + s * 0.26f, y + s * 0.28f},
               {x - s * 0.26f, y + s * 0.28f}},
              kGold);
    c.ellipse(x - s * 0.08f, y - s * 0.2f, s * 0.08f, s * 0.06f, rgb(255, 246, 190));
}

// 兽石: a green cut stone with a pale facet.
void beastStone(Canvas& c, float x, float y, float s) {
    c.polygon({{x, y - s * 0.48f}, {x + s * 0.42f, y - s * 0.16f}, {x + s * 0.28f, y + s * 0.44f},
               {x - s * 0.28f, y + s * 0.44f}, {x - s * 0.42f, y - s * 0.16f}},
              rgb(20, 110, 70));
    c.polygon({{x, y - s * 0.34f}, {x + s * 0.28f, y - s * 0.12f}, {x + s * 0.18f, y + s * 0.32f},
               {x - s * 0.18f, y + s * 0.32f}, {x - s * 0.28f, y - s * 0.12f}},
              rgb(60, 200, 130));
    c.polygon({{x, y - s * 0.34f}, {x + s * 0.12f, y - s * 0.1f}, {x - s * 0.14f, y - s * 0.02f}}, rgb(200, 255, 220));
}

void star(Canvas& c, float x, float y, float s, uint32_t colour = kGold) {
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + i * kPi / 5, r = (i % 2 ? 0.2f : 0.48f) * s;
        pts.push_back({x + std::cos(a) * r, y + std::sin(a) * r});
    }
    c.polygon(pts, colour);
}

void levelStar(Canvas& c, float x, float y, float s) { star(c, x, y, s); }

void speaker(Canvas& c, float x, float y, float s, uint32_t colour) {
    c.polygon({{x - s * 0.42f, y - s * 0.14f}, {x - s * 0.2f, y - s * 0.14f}, {x + s * 0.08f, y - s * 0.4f},
               {x + s * 0.08f, y + s * 0.4f}, {x - s * 0.2f, y + s * 0.14f}, {x - s * 0.42f, y + s * 0.14f}},
              colour);
    c.line(x + s * 0.22f, y - s * 0.2f, x + s * 0.3f, y, s * 0.08f, colour);
    c.line(x + s * 0.3f, y, x + s * 0.22f, y + s * 0.2f, s * 0.08f, colour);
}

void gift(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.36f, y - s * 0.1f, x + s * 0.36f, y + s * 0.4f, kRed);
    c.rect(x - s * 0.42f, y - s * 0.24f, x + s * 0.42f, y - s * 0.06f, rgb(236, 70, 60));
    c.rect(x - s * 0.07f, y - s * 0.24f, x + s * 0.07f, y + s * 0.4f, kGold);
    c.ellipse(x - s * 0.14f, y - s * 0.32f, s * 0.14f, s * 0.08f, kGold);
    c.ellipse(x + s * 0.14f, y - s * 0.32f, s * 0.14f, s * 0.08f, kGold);
}

void envelope(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.42f, y - s * 0.28f, x + s * 0.42f, y + s * 0.28f, kWhite);
    c.line(x - s * 0.42f, y - s * 0.28f, x, y + s * 0.04f, s * 0.06f, rgb(150, 150, 170));
    c.line(x + s * 0.42f, y - s * 0.28f, x, y + s * 0.04f, s * 0.06f, rgb(150, 150, 170));
}

void trophy(Canvas& c, float x, float y, float s) {
    c.ring(x - s * 0.28f, y - s * 0.14f, s * 0.14f, s * 0.06f, kGold);
    c.ring(x + s * 0.28f, y - s * 0.14f, s * 0.14f, s * 0.06f, kGold);
    c.fillShape(x - s * 0.3f, y - s * 0.4f, x + s * 0.3f, y + s * 0.1f, [=](float px, float py) {
        return py >= y - s * 0.38f && (px - x) * (px - x) + (py - y + s * 0.38f) * (py - y + s * 0.38f) <= s * s * 0.09f;
    }, kGold);
    c.rect(x - s * 0.05f, y, x + s * 0.05f, y + s * 0.26f, kGold);
    c.rect(x - s * 0.22f, y + s * 0.26f, x + s * 0.22f, y + s * 0.4f, kWoodDark);
}

void people(Canvas& c, float x, float y, float s) {
    c.circle(x - s * 0.16f, y - s * 0.16f, s * 0.14f, rgb(250, 210, 170));
    c.ellipse(x - s * 0.16f, y + s * 0.24f, s * 0.24f, s * 0.2f, kBlue);
    c.circle(x + s * 0.2f, y - s * 0.1f, s * 0.13f, rgb(250, 210, 170));
    c.ellipse(x + s * 0.2f, y + s * 0.28f, s * 0.22f, s * 0.18f, kRed);
}

void question(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.46f, kBlue);
    c.centredText("?", x - s / 2, y - s / 2, x + s / 2, y + s / 2, kWhite, s >= 30 ? 2 : 1);
}

void paw(Canvas& c, float x, float y, float s) {
    c.ellipse(x, y + s * 0.14f, s * 0.22f, s * 0.18f, kWoodDark);
    for (int i = 0; i < 4; ++i) c.circle(x + (i - 1.5f) * s * 0.17f, y - s * 0.14f - (i == 1 || i == 2 ? s * 0.08f : 0.0f), s * 0.08f, kWoodDark);
}

// ---- pieces ----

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
    panelFrame(c, 28);
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.centredText(title, 0, 4, w, 28, kWhite, 1, kOutline);
    draw(c, 50, 28 + (h - 28) / 2, 64);
    c.text(line, 92, static_cast<int>(28 + (h - 28) / 2 - 8), kInk, 1);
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

struct ToolLabel {
    const char* stem;
    const char* label;
    Pictogram draw;
    uint32_t colour;
};

// The tool bars' and the HUD's buttons ("<stem>.png", "<stem>_down.png").
const std::vector<ToolLabel>& toolButtons() {
    static const std::vector<ToolLabel> all = {
        {"xianshi", "查看", eye, rgb(80, 150, 200)},
        {"baoguo", "背包", bag, rgb(190, 140, 70)},
        {"zhiliao", "治疗", cross, rgb(90, 170, 110)},
        {"ganchan", "赶产", hurry, rgb(230, 150, 50)},
        {"fengshou", "收获", basket, rgb(110, 170, 60)},
        {"touqie", "偷取", hand, rgb(130, 110, 190)},
        {"pohuai", "下药", bottle, rgb(170, 80, 150)},
        {"shengji", "升级", upArrow, rgb(220, 120, 40)},
        {"shangdian", "商店", shop, rgb(210, 100, 70)},
        {"cangku", "仓库", barn, rgb(170, 120, 70)},
        {"home", "回家", house, rgb(90, 160, 90)},
        {"LogOut", "退出", exitDoor, rgb(120, 120, 140)},
    };
    return all;
}

// The action panels' buttons ("kuaijie_<stem>_up.png" / "_down.png"): the
// panels write each button's name under it themselves.
struct ActionButton {
    const char* stem;
    Pictogram draw;
    uint32_t colour;
};

const std::vector<ActionButton>& actionButtons() {
    static const std::vector<ActionButton> all = {
        {"touqu", hand, rgb(130, 110, 190)},     {"yijiantouqu", hand, rgb(110, 90, 170)},
        {"shouhuo", basket, rgb(110, 170, 60)},  {"yijianshouhuo", basket, rgb(90, 150, 50)},
        {"shihuai", bottle, rgb(170, 80, 150)},  {"zhiliao", cross, rgb(90, 170, 110)},
        {"ganchan", hurry, rgb(230, 150, 50)},   {"yijianganchan", hurry, rgb(210, 130, 40)},
    };
    return all;
}

struct Tour {
    const char* stem;
    const char* title;
    const char* line;
    Pictogram draw;
};

const std::vector<Tour>& tours() {
    static const std::vector<Tour> all = {
        {"welcome", "欢迎", "欢迎来到你的牧场！", house},
        {"camera_rotate", "转动视角", "按住鼠标拖动来转动", turn},
        {"display", "查看", "点查看看动物的状态", eye},
        {"package", "背包", "背包里放着你的物品", bag},
        {"heal", "治疗", "生病的动物要治疗", cross},
        {"ganchan", "赶产", "赶产让动物早点产出", hurry},
        {"fengshou", "收获", "成熟的产品可以收获", basket},
        {"friend_list", "好友", "去好友的牧场看看", people},
        {"shop", "商店", "在商店买动物和牧草", shop},
        {"storage", "仓库", "收获的产品放在仓库", barn},
        {"status_panel", "我的信息", "这里是等级和金钱", levelStar},
        {"status_panel_detail", "详细信息", "点这里看详细信息", question},
        {"changeHead", "头像", "点头像可以更换", people},
        {"goodbye", "再见", "祝你玩得开心！", gift},
    };
    return all;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The number after `stem` in "<stem><n>.png"; 0 when the name is not one.
int frameNumber(const std::string& name, const std::string& stem) {
    if (!startsWith(name, stem) || !endsWith(name, ".png")) return 0;
    const std::string digits = name.substr(stem.size(), name.size() - stem.size() - 4);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(digits.c_str());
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
    c.circle(s / 2, s * 0.48f, s * 0.27f, rgb(250, 214, 176));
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


// Draws the picture `name`; false for a name this art does not know.
bool drawUi(Canvas& c, const std::string& name) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The statues' heads are named by their number.
    if (int n = frameNumber(name, "")) return drawHead(c, n), true;
    for (const ToolLabel& t : toolButtons()) {
        if (name == std::string(t.stem) + ".png") return toolButton(c, t.draw, t.label, t.colour, false), true;
        if (name == std::string(t.stem) + "_down.png") return toolButton(c, t.draw, t.label, t.colour, true), true;
    }
    for (const ActionButton& t : actionButtons()) {
        const std::string stem = std::string("kuaijie_") + t.stem;
        if (name == stem + "_up.png") return toolButton(c, t.draw, "", t.colour, false), true;
        if (name == stem + "_down.png") return toolButton(c, t.draw, "", t.colour, true), true;
    }
    for (const Tour& t : tours())
        if (name == std::string("tips_") + t.stem + "_pc.png" || name == std::string("tips_") + t.stem + ".png")
            return tourCard(c, t.draw, t.title, t.line), true;
    if (name == "UpdateDisable.png") return toolButton(c, upArrow, "升级", rgb(150, 150, 150), false), true;
    if (int n = frameNumber(name, "Update0")) {
        toolButton(c, upArrow, "升级", mix(rgb(220, 120, 40), rgb(255, 200, 80), n / 5.0f), false);
        c.ring(w / 2, h / 2, std::min(w, h) / 2, 2.0f + n % 3, rgb(255, 250, 180, 200));
        return true;
    }
    // Animations of the action panels, the sell-all and the level-up.
    const struct {
        const char* stem;
        Pictogram draw;
    } actions[] = {{"steal", hand}, {"shouhuo", basket}, {"pohuai", bottle}, {"zhiliao", cross}, {"ganchan", hurry}};
    for (const auto& a : actions)
        if (int n = frameNumber(name, a.stem)) return actionFrame(c, a.draw, n, 12), true;
    if (int n = frameNumber(name, "sell")) {
        c.roundRect(0, 0, w, h, 16, rgb(60, 40, 20, 170));
        for (int i = 0; i < 5; ++i)
            coin(c, w * (0.15f + i * 0.175f), h * 0.3f + std::sin(n * 0.6f + i) * h * 0.12f, h * 0.22f);
        c.centredText("全部卖出", 0, h * 0.5f, w, h, kGold, 2, kOutline);
        return true;
    }
    if (int n = frameNumber(name, "upgrade_")) {
        const float t = n / 13.0f;
        for (int i = 0; i < 8; ++i) {
            const float a = i * kPi / 4 + t;
            c.line(w / 2, h / 2, w / 2 + std::cos(a) * w * 0.45f * t, h / 2 + std::sin(a) * h * 0.45f * t, 6,
                   rgb(255, 230, 120, 160));
        }
        star(c, w / 2, h / 2, h * (0.4f + 0.4f * t));
        c.centredText("升级啦！", 0, h * 0.55f, w, h, kWhite, 2, kRed);
        return true;
    }
    if (int n = frameNumber(name, "loading_0")) {
        for (int i = 0; i < 6; ++i) {
            const float a = i * kPi / 3 - kPi / 2;
            c.circle(w / 2 + std::cos(a) * w * 0.34f, h / 2 + std::sin(a) * h * 0.34f, w * 0.09f,
                     i == n - 1 ? kGold : rgb(255, 255, 255, 150));
        }
        return true;
    }
    if (int n = frameNumber(name, "animation_present")) return gift(c, w / 2, h / 2 + (n == 2 ? -2 : 1), w * 0.85f), true;
    if (int n = frameNumber(name, "animation_message")) {
        envelope(c, w / 2, h / 2, w * 0.85f);
        if (n == 2) c.circle(w * 0.8f, h * 0.2f, w * 0.12f, kRed);
        return true;
    }
    // The information area's lists start at its top edge: no title band
    // there, or it would sit under their first row.
    if (name == "infomation.png") return panelFrame(c, 0), true;
    if (name == "panel.png" || name == "little_panel.png" || name == "bg.png" || name == "name.png" ||
        name == "tips_bg.png")
        return panelFrame(c, 26), true;
    // The tour's backdrop covers the whole view at whatever size it has: an
    // even veil, with no edge that stretching could blur.
    if (name == "bg_mession.png") return c.rect(0, 0, w, h, rgb(40, 30, 20, 60)), true;
    if (name == "title.png") {
        c.roundRectGradient(0, 0, w, h, 8, rgb(252, 220, 150), rgb(226, 176, 100));
        c.rect(0, h - 2, w, h, kWoodDark);
        c.rect(6, 3, w - 6, 5, rgb(255, 255, 255, 70));
        return true;
    }
    if (name == "tab.png") return c.roundRect(0, 0, w, h, 4, kParchmentDeep), c.rect(0, h - 2, w, h, kWood), true;
    if (name == "tab_up.png" || name == "tab_down.png") {
        // Four bold glyphs fill 64 of a 68-pixel tab: the face runs to the
        // tab's edges under a one-pixel rim and barely rounded corners, and
        // is light enough for the dark label.
        const bool on = name == "tab_down.png";
        c.roundRect(0, 0, w, h + 4, 3, kWood);
        c.roundRectGradient(1, 1, w - 1, h + 4, 2, on ? kParchment : rgb(236, 214, 172), on ? kParchmentDeep : rgb(214, 184, 134));
        return true;
    }
    if (name == "button.png" || name == "button_down.png")
        return buttonBody(c, 0, 0, w, h, kGreen, name == "button_down.png"), true;
    // The toasts write grey and blue text on it: a light, nearly opaque card.
    if (name == "message_bg.png") {
        c.roundRect(0, 0, w, h, 12, rgb(150, 110, 60, 240));
        c.roundRectGradient(2, 2, w - 2, h - 2, 10, rgb(255, 252, 238, 245), rgb(248, 238, 210, 245));
        return true;
    }
    // The gains float in blue beside these: light plates, dark words.
    if (name == "experience.png" || name == "yuan_bao_icon.png") {
        const bool experience = name == "experience.png";
        c.roundRect(0, 0, w, h, h / 2, rgb(150, 110, 60, 240));
        c.roundRect(1.5f, 1.5f, w - 1.5f, h - 1.5f, h / 2 - 1.5f, rgb(255, 250, 232, 240));
        if (experience) star(c, h / 2, h / 2, h * 0.8f);
        else ingot(c, h / 2, h / 2, h * 0.8f);
        c.text(experience ? "经验" : "元宝", static_cast<int>(h), static_cast<int>((h - 16) / 2), kInk, 1);
        return true;
    }
    if (startsWith(name, "panel_right") || startsWith(name, "panel_left")) {
        const bool right = startsWith(name, "panel_right"), pressed = endsWith(name, "_down.png");
        buttonBody(c, 0, 0, w, h, kWood, pressed);
        arrow(c, w / 2, 11 + (pressed ? 1 : 0), std::min(18.0f, w - 6), right ? 0.0f : kPi, kGold);
        // The label stacked: "下一页" / "上一页".
        const char* chars[] = {right ? "下" : "上", "一", "页"};
        for (int i = 0; i < 3; ++i)
            c.centredText(chars[i], 0, 20.0f + i * 14.0f + (pressed ? 1 : 0), w, 36.0f + i * 14.0f + (pressed ? 1 : 0), kWhite,
                          1, kOutline);
        return true;
    }
    const struct {
        const char* name;
        float angle;
    } arrows[] = {{"arrow_up.png", -kPi / 2}, {"arrow_down.png", kPi / 2}, {"arrow_left.png", kPi}, {"arrow_right.png", 0.0f}};
    for (const auto& a : arrows) {
        if (name != a.name) continue;
        arrow(c, w / 2, h / 2, std::min(w, h) * 1.05f, a.angle, rgb(120, 60, 10));
        arrow(c, w / 2, h / 2, std::min(w, h) * 0.85f, a.angle, kGold);
        return true;
    }
    // Drawn at the size the tour gives it (the status bar's width + 30 by
    // its own height), so its ring stays one crisp line.
    if (name == "tips_kuang.png") {
        // A gold ring, clear inside: the control it points at shows through.
        c.fillShape(0, 0, w, h, [=](float x, float y) {
            const bool inner = x >= 4 && y >= 4 && x < w - 4 && y < h - 4;
            return x >= 0 && y >= 0 && x < w && y < h && !inner;
        }, rgb(255, 210, 40));
        c.fillShape(0, 0, w, h, [=](float x, float y) {
            const bool inner = x >= 3 && y >= 3 && x < w - 3 && y < h - 3;
            return x >= 2 && y >= 2 && x < w - 2 && y < h - 2 && !inner;
        }, rgb(255, 150, 20));
        return true;
    }
    if (name == "panel_dibu.png") {
        c.roundRectGradient(0, 8, w, h + 12, 14, rgb(170, 120, 70, 235), rgb(110, 70, 36, 235));
        c.rect(0, 8, w, 11, rgb(220, 180, 120, 235));
        return true;
    }
    if (name == "panel_dibu_shuo.png" || name == "panel_shangbu_shuo.png")
        return c.roundRectGradient(0, 0, w, h, 10, rgb(170, 120, 70, 235), rgb(110, 70, 36, 235)), true;
    if (name == "panel_renwu.png" || name == "panel_shangbu.png") {
        c.roundRectGradient(0, 0, w, h, 14, rgb(250, 238, 204, 230), rgb(226, 200, 150, 230));
        c.fillShape(0, 0, w, h, [=](float x, float y) {
            const bool outer = x >= 0 && y >= 0 && x < w && y < h;
            const bool inner = x >= 2 && y >= 2 && x < w - 2 && y < h - 2;
            return outer && !inner;
        }, kWood);
        return true;
    }
    const struct {
        const char* name;
        float angle;
        bool pressed;
    } rounds[] = {
        {"trangle_down.png", kPi / 2, false}, {"trangle_down_pressed.png", kPi / 2, true},
        {"trangle_up.png", -kPi / 2, false},  {"trangle_up_pressed.png", -kPi / 2, true},
        {"trangle_right.png", 0.0f, false},   {"trangle_right_pressed.png", 0.0f, true},
        {"trangle_left.png", kPi, false},     {"trangle_left_pressed.png", kPi, true},
        {"right_normal.png", 0.0f, false},    {"right_pressed.png", 0.0f, true},
        {"left_normal.png", kPi, false},      {"left_pressed.png", kPi, true},
        {"right_jiantou_up.png", 0.0f, false}, {"right_jiantou_down.png", 0.0f, true},
        {"left_jiantou_up.png", kPi, false},  {"left_jiantou_down.png", kPi, true},
    };
    for (const auto& r : rounds)
        if (name == r.name) return roundArrow(c, r.angle, r.pressed), true;
    if (name == "downLoadProcess_back.png") return c.roundRect(0, 0, w, h, h / 2, rgb(60, 50, 40, 200)), true;
    if (name == "downLoadProcess_front.png")
        return c.roundRectGradient(2, 2, w - 2, h - 2, h / 2 - 2, rgb(150, 230, 110), rgb(60, 160, 50)), true;
    if (name == "LoginBk.png") {
        meadow(c);
        c.centredText("牧场", 0, h * 0.04f, w, h * 0.3f, kWhite, 4, rgb(120, 70, 20));
        return true;
    }
    // Two currencies: the gold ingot of 元宝 (the HUD) and the green
    // stone of 兽石 (the shop's paid goods).
    if (name == "money_icon.png") return ingot(c, w / 2, h / 2, w), true;
    if (name == "money.png") return beastStone(c, w / 2, h / 2, w), true;
    if (name == "maiwan_ch.png") return badge(c, "完", rgb(150, 150, 150)), true;
    if (name == "xian_ch.png") return badge(c, "限", kRed), true;
    if (name == "youhui_ch.png") return badge(c, "惠", rgb(240, 140, 30)), true;
    if (name == "middle_kuang.png") {
        c.roundRect(0, 0, w, h, 4, kWood);
        c.roundRect(2, 2, w - 2, h - 2, 3, kWhite);
        return true;
    }
    if (name == "radio_button.png" || name == "radio_button_pressed.png") {
        c.circle(w / 2, h / 2, w / 2, kWoodDark);
        c.circle(w / 2, h / 2, w / 2 - 2, kWhite);
        if (name == "radio_button_pressed.png") c.circle(w / 2, h / 2, w / 4, kGreen);
        return true;
    }
    if (name == "touxiang_my_default.png") return c.roundRect(0, 0, w, h, 4, kParchmentDeep), people(c, w / 2, h / 2, w), true;
    if (name == "friend_button.png" || name == "friend_button_down.png") {
        const bool pressed = name == "friend_button_down.png";
        buttonBody(c, 0, 0, w, h, kBlue, pressed);
        people(c, w / 2, 16 + (pressed ? 1 : 0), 24);
        c.centredText("好", 0, 34 + (pressed ? 1 : 0), w, 54 + (pressed ? 1 : 0), kWhite, 1, kOutline);
        c.centredText("友", 0, 52 + (pressed ? 1 : 0), w, 72 + (pressed ? 1 : 0), kWhite, 1, kOutline);
        return true;
    }
    if (name == "kuaijie_bg.png") return c.roundRect(0, 0, w, h, 8, rgb(250, 238, 204, 220)), true;
    if (name == "buff_touqie.png") return hand(c, w / 2, h / 2, w), true;
    if (name == "buff_ganchan.png") return clockFace(c, w / 2, h / 2, w), true;
    if (name == "buff_zhiliao.png") return cross(c, w / 2, h / 2, w), true;
    if (name == "icon_bg.png") return c.circle(w / 2, h / 2, w / 2, rgb(240, 140, 30)), true;
    if (name == "button_message_normal.png" || name == "button_message_down.png") {
        const bool pressed = name == "button_message_down.png";
        buttonBody(c, 0, 0, w, h, kBlue, pressed);
        envelope(c, w / 2, h / 2 + (pressed ? 1 : 0), w * 0.7f);
        return true;
    }
    if (name == "present_button_normal.png" || name == "present_button_down.png") {
        const bool pressed = name == "present_button_down.png";
        buttonBody(c, 0, 0, w, h, rgb(240, 160, 60), pressed);
        gift(c, w / 2, h / 2 + (pressed ? 1 : 0), w * 0.7f);
        return true;
    }
    if (name == "champion.png") return trophy(c, w / 2, h / 2, w), true;
    if (name == "laba_bright.png") return speaker(c, w / 2, h / 2, w, kGold), true;
    if (name == "laba_dark.png") return speaker(c, w / 2, h / 2, w, rgb(120, 110, 100)), true;
    if (name == "level_icon.png") return star(c, w / 2, h / 2, w), true;
    if (name == "experience_back.png") return c.roundRect(0, 0, w, h, h / 2, rgb(80, 60, 40, 200)), true;
    if (name == "experience_front.png")
        return c.roundRectGradient(0, 0, w, h, h / 2, rgb(140, 220, 255), rgb(40, 140, 220)), true;
    if (name == "help_button_up.png" || name == "help_button_down.png")
        return question(c, w / 2, h / 2 + (name == "help_button_down.png" ? 1 : 0), w), true;
    if (name == "clock.png") return clockFace(c, w / 2, h / 2, w), true;
    if (name == "props_close_up.png" || name == "close_normal_down.png") {
        const bool pressed = name == "close_normal_down.png";
        buttonBody(c, 2, 2, w - 2, h - 2, rgb(200, 70, 60), pressed);
        closeMark(c, w / 2, 22 + (pressed ? 1 : 0), 32);
        c.centredText("关闭", 0, 40 + (pressed ? 1 : 0), w, 58 + (pressed ? 1 : 0), kWhite, 1, kOutline);
        return true;
    }
    return false;
}

}  // namespace

// ---- statues' heads and goods ----

namespace {

uint32_t colourOfName(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    return rgb(80 + static_cast<int>(h % 150), 80 + static_cast<int>((h >> 8) % 150), 80 + static_cast<int>((h >> 16) % 150));
}

bool has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// A side view of a four-legged animal in the box.
void animalSide(Canvas& c, float x, float y, float s, uint32_t body, uint32_t spots) {
    for (float lx : {-0.24f, -0.12f, 0.14f, 0.26f})
        c.roundRect(x + lx * s - s * 0.045f, y + s * 0.05f, x + lx * s + s * 0.045f, y + s * 0.34f, s * 0.03f,
                    shade(body, 0.8f));
    c.ellipse(x, y, s * 0.34f, s * 0.2f, body);
    if (spots) {
        c.ellipse(x - s * 0.08f, y - s * 0.04f, s * 0.1f, s * 0.07f, spots);
        c.ellipse(x + s * 0.16f, y + s * 0.05f, s * 0.07f, s * 0.06f, spots);
    }
    c.line(x - s * 0.33f, y - s * 0.05f, x - s * 0.44f, y + s * 0.14f, s * 0.04f, shade(body, 0.7f));
    c.ellipse(x + s * 0.36f, y - s * 0.14f, s * 0.13f, s * 0.11f, body);
    c.ellipse(x + s * 0.45f, y - s * 0.1f, s * 0.06f, s * 0.05f, rgb(250, 190, 190));
    c.circle(x + s * 0.36f, y - s * 0.18f, s * 0.025f, kInk);
    c.ellipse(x + s * 0.26f, y - s * 0.24f, s * 0.05f, s * 0.03f, shade(body, 0.85f));
}

}  // namespace

std::string goodsPicture(GoodsKind kind, const std::string& name, int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size), m = s / 2;
    const uint32_t own = colourOfName(name);
    // A soft disc behind every goods, so the cell reads as one object.
    c.circle(m, m, s * 0.47f, rgb(150, 120, 80));
    c.circle(m, m, s * 0.45f, rgb(196, 228, 176));
    if (has(name, "egg")) {
        egg(c, m - s * 0.12f, m + s * 0.04f, s * 0.5f);
        egg(c, m + s * 0.14f, m + s * 0.08f, s * 0.5f, rgb(240, 210, 160));
    } else if (has(name, "milk")) {
        c.rect(m - s * 0.16f, m - s * 0.2f, m + s * 0.16f, m + s * 0.38f, kWhite);
        c.polygon({{m - s * 0.16f, m - s * 0.2f}, {m, m - s * 0.38f}, {m + s * 0.16f, m - s * 0.2f}}, rgb(220, 230, 240));
        c.rect(m - s * 0.16f, m, m + s * 0.16f, m + s * 0.14f, kBlue);
        c.centredText("奶", m - s * 0.16f, m - s * 0.02f, m + s * 0.16f, m + s * 0.16f, kWhite, 1);
    } else if (has(name, "wool")) {
        for (int i = 0; i < 5; ++i) c.circle(m + std::cos(i * 1.3f) * s * 0.16f, m + std::sin(i * 1.3f) * s * 0.12f, s * 0.16f, kWhite);
    } else if (has(name, "grass") || kind == GoodsKind::Herbage) {
        for (int i = -3; i <= 3; ++i)
            c.line(m + i * s * 0.06f, m + s * 0.36f, m + i * s * 0.11f, m - s * 0.3f + std::abs(i) * s * 0.04f, s * 0.06f,
                   has(name, "herb") ? rgb(60, 140, 90) : rgb(90, 180, 50));
        if (has(name, "herb")) c.circle(m, m - s * 0.1f, s * 0.08f, rgb(230, 90, 160));
    } else if (has(name, "windmill")) {
        c.polygon({{m - s * 0.12f, m + s * 0.42f}, {m - s * 0.06f, m - s * 0.1f}, {m + s * 0.06f, m - s * 0.1f},
                   {m + s * 0.12f, m + s * 0.42f}}, rgb(230, 220, 200));
        for (int i = 0; i < 4; ++i) {
            const float a = i * kPi / 2 + 0.4f;
            c.line(m, m - s * 0.12f, m + std::cos(a) * s * 0.34f, m - s * 0.12f + std::sin(a) * s * 0.34f, s * 0.1f,
                   rgb(160, 90, 50));
        }
        c.circle(m, m - s * 0.12f, s * 0.05f, kInk);
    } else if (has(name, "fence")) {
        for (int i = 0; i < 4; ++i)
            c.rect(m - s * 0.36f + i * s * 0.22f, m - s * 0.26f, m - s * 0.28f + i * s * 0.22f, m + s * 0.34f, kWood);
        c.rect(m - s * 0.42f, m - s * 0.12f, m + s * 0.42f, m - s * 0.04f, kWoodDark);
        c.rect(m - s * 0.42f, m + s * 0.12f, m + s * 0.42f, m + s * 0.2f, kWoodDark);
    } else if (has(name, "tree") || has(name, "flower") || kind == GoodsKind::Ornament) {
        c.rect(m - s * 0.06f, m, m + s * 0.06f, m + s * 0.4f, kWoodDark);
        c.circle(m, m - s * 0.1f, s * 0.3f, has(name, "flower") ? rgb(240, 120, 170) : rgb(60, 150, 60));
        c.circle(m - s * 0.14f, m - s * 0.2f, s * 0.12f, rgb(90, 180, 80));
    } else if (kind == GoodsKind::Animal) {
        const bool sheep = has(name, "sheep"), pig = has(name, "pig"), chick = has(name, "chick") || has(name, "hen");
        const bool rabbit = has(name, "rabbit");
        if (rabbit) {
            c.ellipse(m - s * 0.04f, m + s * 0.12f, s * 0.26f, s * 0.2f, rgb(236, 230, 224));
            c.circle(m + s * 0.18f, m - s * 0.08f, s * 0.15f, rgb(236, 230, 224));
            c.ellipse(m + s * 0.12f, m - s * 0.32f, s * 0.05f, s * 0.16f, rgb(236, 230, 224));
            c.ellipse(m + s * 0.24f, m - s * 0.32f, s * 0.05f, s * 0.16f, rgb(236, 230, 224));
            c.ellipse(m + s * 0.12f, m - s * 0.32f, s * 0.02f, s * 0.1f, rgb(244, 170, 170));
            c.ellipse(m + s * 0.24f, m - s * 0.32f, s * 0.02f, s * 0.1f, rgb(244, 170, 170));
            c.circle(m + s * 0.22f, m - s * 0.1f, s * 0.025f, kInk);
            c.circle(m - s * 0.3f, m + s * 0.08f, s * 0.06f, kWhite);
        } else if (chick) {
            c.circle(m, m + s * 0.06f, s * 0.26f, rgb(250, 220, 80));
            c.circle(m + s * 0.14f, m - s * 0.2f, s * 0.14f, rgb(250, 220, 80));
            c.polygon({{m + s * 0.26f, m - s * 0.22f}, {m + s * 0.38f, m - s * 0.18f}, {m + s * 0.26f, m - s * 0.14f}}, rgb(240, 140, 30));
            c.circle(m + s * 0.17f, m - s * 0.23f, s * 0.025f, kInk);
        } else {
            animalSide(c, m - s * 0.04f, m + s * 0.02f, s * 0.95f,
                       sheep ? rgb(245, 245, 240) : pig ? rgb(245, 170, 170) : has(name, "cow") ? kWhite : own,
                       has(name, "cow") ? rgb(40, 40, 40) : 0);
        }
    } else if (kind == GoodsKind::Present || has(name, "gift") || has(name, "box")) {
        gift(c, m, m, s * 0.8f);
        if (has(name, "magic")) {
            star(c, m + s * 0.3f, m - s * 0.3f, s * 0.3f, rgb(180, 120, 255));
            star(c, m - s * 0.32f, m - s * 0.2f, s * 0.2f, rgb(180, 120, 255));
        }
    } else if (kind == GoodsKind::Theme) {
        c.roundRect(s * 0.08f, s * 0.14f, s * 0.92f, s * 0.86f, s * 0.06f, kWoodDark);
        Canvas scene(size, size);
        meadow(scene);
        // The autumn scene turns golden.
        if (has(name, "autumn")) {
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (y > size / 2) scene.blend(x, y, rgb(220, 150, 40), 0.55f);
        }
        c.fillShape(s * 0.12f, s * 0.18f, s * 0.88f, s * 0.82f, [=](float x, float y) {
            return x >= s * 0.12f && x < s * 0.88f && y >= s * 0.18f && y < s * 0.82f;
        }, [&](int x, int y) { return scene.pixel(x, y); });
    } else if (kind == GoodsKind::Props) {
        bottle(c, m, m, s * 0.8f);
        c.circle(m + s * 0.26f, m - s * 0.26f, s * 0.1f, own);
    } else {
        c.circle(m, m, s * 0.3f, own);
        paw(c, m, m, s * 0.4f);
    }
    return c.png();
}

std::string headPicture(int statue, int size) {
    Canvas c(size, size);
    drawHead(c, statue);
    return c.png();
}

std::string billboardPicture(const std::string& sign, int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size), m = s / 2;
    c.circle(m, m, s * 0.48f, rgb(60, 40, 20, 200));
    c.circle(m, m, s * 0.43f, rgb(255, 252, 236));
    if (sign == "hungry") {
        for (int i = -2; i <= 2; ++i)
            c.line(m + i * s * 0.05f, m + s * 0.28f, m + i * s * 0.1f, m - s * 0.22f + std::abs(i) * s * 0.04f, s * 0.07f,
                   rgb(90, 170, 50));
    } else if (sign == "ill") {
        cross(c, m, m, s * 0.8f);
    } else if (sign == "growing") {
        upArrow(c, m, m, s * 0.7f);
    } else if (sign == "grown") {
        basket(c, m, m, s * 0.7f);
    } else {
        bottle(c, m, m, s * 0.7f);
    }
    return c.png();
}

std::string uiPicture(const std::string& name, int width, int height) {
    Canvas c(width, height);
    if (!drawUi(c, name)) {
        // A name the art has no motif for still shows as a labelled plate.
        panelFrame(c, 0);
        std::string label = name.substr(0, name.rfind('.'));
        c.centredText(label, 0, 0, static_cast<float>(width), static_cast<float>(height), kInk, 1);
    }
    return c.png();
}

bool drawsUiPicture(const std::string& name) {
    Canvas c(8, 8);
    return drawUi(c, name);
}

namespace {

// Pictures whose size places the panels' views, sized so that nothing
// collides; the other pictures keep the list's sizes.
const struct {
    const char* name;
    int width, height;
} kOwnSizes[] = {
    // The paging arrows. The look panel leaves its values 120 − w pixels
    // beside its right arrow; the list and ranking pages stand arrows w + 10
    // wide beside grids 320 wide centred on 400 (the experts' page: a
    // 120 column and a 190 grid between them). 24 leaves the values 96
    // pixels (six characters) and every grid clear of the arrows.
    {"panel_right.png", 24, 64},
    {"panel_right_down.png", 24, 64},
    {"panel_left.png", 24, 64},
    {"panel_left_down.png", 24, 64},
    // The results grid is w + 40 wide between those arrows on a 400-wide
    // page: 280 gives a 320 grid, as wide as the other lists. Everywhere
    // else the picture is stretched across its panel, or only its height
    // counts (240 keeps five ranking rows and every page's foot in place).
    {"infomation.png", 280, 240},
    // As wide as the tour's frame round the status bar (its 230 + 30).
    {"tips_kuang.png", 260, 70},
};

}  // namespace

UiSize uiPictureSize(const FileWriters::UiPicture& picture) {
    for (const auto& own : kOwnSizes)
        if (picture.name == own.name) return {own.width, own.height};
    return {picture.width, picture.height};
}

std::vector<FileWriters::PackFile> uiPackFiles() {
    std::vector<FileWriters::PackFile> files;
    for (const FileWriters::UiPicture& p : FileWriters::uiPictures()) {
        const UiSize size = uiPictureSize(p);
        files.push_back({p.name, uiPicture(p.name, size.width, size.height)});
    }
    return files;
}

std::vector<FileWriters::PackFile> loginSkins() {
    std::vector<FileWriters::PackFile> files;
    auto add = [&](const char* name, Canvas& c) { files.push_back({name, c.png()}); };
    {
        // The program's dialogs stretch it to their own sizes, 240 x 130 to
        // 400 x 250: drawn about that large, its rim stays a thin line.
        Canvas c(400, 240);
        panelFrame(c, 0);
        add("panel.png", c);
    }
    for (bool pressed : {false, true}) {
        Canvas c(75, 23);
        buttonBody(c, 0, 0, 75, 23, kGreen, pressed);
        add(pressed ? "button_down.png" : "button.png", c);
    }
    {
        // The check box's four states, one above the other: off, off pressed, on, on pressed.
        Canvas c(16, 64);
        for (int i = 0; i < 4; ++i) {
            const float y = i * 16.0f;
            c.roundRect(1, y + 1, 15, y + 15, 3, kWoodDark);
            c.roundRect(2.5f, y + 2.5f, 13.5f, y + 13.5f, 2, i % 2 ? kParchmentDeep : kWhite);
            if (i >= 2) {
                c.line(4, y + 8, 7, y + 11.5f, 2.2f, kGreen);
                c.line(7, y + 11.5f, 12.5f, y + 4, 2.2f, kGreen);
            }
        }
        add("BTN_CHECK.png", c);
    }
    {
        Canvas c(800, 480);
        meadow(c);
        c.centredText("牧场", 0, 20, 800, 140, kWhite, 4, rgb(120, 70, 20));
        add("LoginBk.png", c);
    }
    const struct {
        const char* name;
        const char* label;
        uint32_t colour;
        bool pressed;
    } buttons[] = {
        {"BtnLogin.png", "登录", rgb(230, 140, 40), false},
        {"BtnLogin_down.png", "登录", rgb(230, 140, 40), true},
        {"BtnShowHelp.png", "取消", rgb(110, 150, 210), false},
        {"BtnShowHelp_Down.png", "取消", rgb(110, 150, 210), true},
    };
    for (const auto& b : buttons) {
        Canvas c(140, 36);
        labelButton(c, b.label, b.colour, b.pressed);
        add(b.name, c);
    }
    {
        Canvas c(300, 200);
        panelFrame(c, 26);
        c.centredText("帮助", 0, 4, 300, 26, kWhite, 1, kOutline);
        add("HelpBk.png", c);
    }
    return files;
}

}  // namespace DemoArt
