// tools/demo_data/goods_art.cpp
// The world's goods by kind and picture name, the statues' heads and the
// signs over the animals.
#include <cmath>

#include "tools/demo_data/art_pieces.h"
#include "tools/demo_data/demo_art.h"

namespace DemoArt {

namespace {

// An FNV-1a hash over the name's bytes, so the same name gets the same colour in every run.
// Reading them as unsigned char keeps bytes above 127, as in UTF-8 text, from being sign-extended
// before the xor.
uint32_t colourOfName(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    // Each channel comes from a differently shifted part of the hash and lands in 80 to 229: a
    // remainder of 0 gives 80, one of 149 gives 229. That keeps out near-black and near-white.
    return rgb(80 + static_cast<int>(h % 150), 80 + static_cast<int>((h >> 8) % 150), 80 + static_cast<int>((h >> 16) % 150));
}

// Matches anywhere in the name and is case-sensitive, so "egg" is found in "eggs" and "big_egg"
// but not in "Egg".
bool has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// A side view of a four-legged animal in the box.
void animalSide(Canvas& c, float x, float y, float s, uint32_t body, uint32_t spots) {
    // Legs go first so that the body covers their tops. They reach y + 0.34s and the body ends at
    // y + 0.2s, which leaves 0.14s of leg showing.
    for (float lx : {-0.24f, -0.12f, 0.14f, 0.26f})
        c.roundRect(x + lx * s - s * 0.045f, y + s * 0.05f, x + lx * s + s * 0.045f, y + s * 0.34f, s * 0.03f,
                    shade(body, 0.8f));
    c.ellipse(x, y, s * 0.34f, s * 0.2f, body);
    // A spots colour of 0 means no spots, so a caller must pass a non-zero colour to get them.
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

// The first matching branch wins, and the words tested before the Animal branch outrank the kind:
// a Props item named "egg_box" is drawn as eggs, not as a bottle or a gift. A new word therefore
// has to be placed with the later branches in mind. All shapes are fractions of size measured from
// the centre m, with y growing downwards, and the result is the canvas encoded by png().
std::string goodsPicture(GoodsKind kind, const std::string& name, int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size), m = s / 2;
    const uint32_t own = colourOfName(name);
    // A soft disc behind every goods, so the cell reads as one object.
    c.circle(m, m, s * 0.47f, rgb(150, 120, 80));
    // Slightly smaller than the disc beneath it, so a rim of 0.02 of the size stays visible, 2
    // pixels at size 100.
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
        // Steps of 1.3 radians put the five puffs at 0 to 5.2, almost evenly round a full turn of
        // about 6.28.
        for (int i = 0; i < 5; ++i) c.circle(m + std::cos(i * 1.3f) * s * 0.16f, m + std::sin(i * 1.3f) * s * 0.12f, s * 0.16f, kWhite);
        // The curls need a loop of their own: drawn together with the puffs, earlier ones would be
        // partly covered by the next puff.
        for (int i = 0; i < 5; ++i)
            c.ring(m + std::cos(i * 1.3f) * s * 0.16f, m + std::sin(i * 1.3f) * s * 0.12f, s * 0.08f, s * 0.02f,
                   rgb(214, 208, 192));
    } else if (has(name, "truffle")) {
        // Dark lumps with pale veins.
        const Point lumps[] = {{-0.14f, 0.08f}, {0.14f, 0.1f}, {0.0f, -0.1f}};
        // The offsets are fractions of s. The small pale spot sits up and to the left of each
        // lump's centre.
        for (const Point& p : lumps) {
            c.circle(m + p.x * s, m + p.y * s, s * 0.17f, rgb(56, 40, 32));
            c.circle(m + p.x * s - s * 0.05f, m + p.y * s - s * 0.05f, s * 0.04f, rgb(120, 96, 80));
        }
    } else if (has(name, "fur")) {
        // A tuft of soft grey fur.
        for (int i = 0; i < 9; ++i) {
            // The nine strands share one root and fan from 0.1 pi to 0.9 pi. For i = 4 the angle
            // is pi / 2, so that strand stands upright with its tip at m - 0.22s.
            const float a = kPi * (0.1f + 0.8f * i / 8.0f);
            c.line(m, m + s * 0.28f, m - std::cos(a) * s * 0.34f, m + s * 0.28f - std::sin(a) * s * 0.5f, s * 0.09f,
                   i % 2 ? rgb(214, 210, 206) : rgb(186, 180, 176));
        }
    } else if (has(name, "feed")) {
        // A tied sack of feed, grains spilt before it.
        const uint32_t sack = rgb(214, 180, 120), seam = rgb(150, 110, 60);
        c.roundRect(m - s * 0.26f, m - s * 0.18f, m + s * 0.26f, m + s * 0.38f, s * 0.12f, sack);
        // The neck widens upwards from 0.12s to 0.2s either side, and the seam band drawn after it
        // covers the place where it meets the sack.
        c.polygon({{m - s * 0.12f, m - s * 0.2f}, {m - s * 0.2f, m - s * 0.38f}, {m + s * 0.2f, m - s * 0.38f},
                   {m + s * 0.12f, m - s * 0.2f}}, sack);
        c.rect(m - s * 0.14f, m - s * 0.23f, m + s * 0.14f, m - s * 0.18f, seam);
        c.rect(m - s * 0.18f, m + s * 0.02f, m + s * 0.18f, m + s * 0.16f, rgb(90, 160, 60));
        // Odd grains sit 0.03s higher, so the six do not form a straight row.
        for (int i = 0; i < 6; ++i)
            c.ellipse(m - s * 0.3f + i * s * 0.12f, m + s * 0.41f - (i % 2) * s * 0.03f, s * 0.04f, s * 0.025f,
                      rgb(236, 196, 80));
    } else if (has(name, "grass") || kind == GoodsKind::Herbage) {
        // Tips are spaced wider than roots (0.11s against 0.06s), so the blades spread. Each step
        // outwards lowers the tip by 0.04s: the middle one ends at m - 0.3s, the outermost at m -
        // 0.18s.
        for (int i = -3; i <= 3; ++i)
            c.line(m + i * s * 0.06f, m + s * 0.36f, m + i * s * 0.11f, m - s * 0.3f + std::abs(i) * s * 0.04f, s * 0.06f,
                   rgb(90, 180, 50));
    } else if (has(name, "windmill")) {
        c.polygon({{m - s * 0.12f, m + s * 0.42f}, {m - s * 0.06f, m - s * 0.1f}, {m + s * 0.06f, m - s * 0.1f},
                   {m + s * 0.12f, m + s * 0.42f}}, rgb(230, 220, 200));
        // Any windmill without "spring" in its name gets the brown sails, not just an autumn one.
        const uint32_t sails = has(name, "spring") ? rgb(70, 140, 70) : rgb(160, 90, 50);
        for (int i = 0; i < 4; ++i) {
            // The 0.4 radians tilt the sails by about 23 degrees, so they stand as a slanted
            // cross. The hub is drawn after the loop to cover the point where they meet.
            const float a = i * kPi / 2 + 0.4f;
            c.line(m, m - s * 0.12f, m + std::cos(a) * s * 0.34f, m - s * 0.12f + std::sin(a) * s * 0.34f, s * 0.1f,
                   sails);
        }
        c.circle(m, m - s * 0.12f, s * 0.05f, kInk);
    } else if (has(name, "fence")) {
        for (int i = 0; i < 4; ++i)
            c.rect(m - s * 0.36f + i * s * 0.22f, m - s * 0.26f, m - s * 0.28f + i * s * 0.22f, m + s * 0.34f, kWood);
        // The rails come after the posts and so run across them. The posts span -0.36s to 0.38s,
        // which lets the rails stick out 0.06s on the left and 0.04s on the right.
        c.rect(m - s * 0.42f, m - s * 0.12f, m + s * 0.42f, m - s * 0.04f, kWoodDark);
        c.rect(m - s * 0.42f, m + s * 0.12f, m + s * 0.42f, m + s * 0.2f, kWoodDark);
    } else if (has(name, "tree") || has(name, "flower") || kind == GoodsKind::Ornament) {
        // Every Ornament not caught by an earlier word ends up here, as a tree unless its name
        // says flower. For the crown "flower" is tested before "autumn", while the highlight looks
        // at autumn alone.
        c.rect(m - s * 0.06f, m, m + s * 0.06f, m + s * 0.4f, kWoodDark);
        const bool autumn = has(name, "autumn");
        c.circle(m, m - s * 0.1f, s * 0.3f,
                 has(name, "flower") ? rgb(240, 120, 170) : autumn ? rgb(226, 130, 40) : rgb(60, 150, 60));
        c.circle(m - s * 0.14f, m - s * 0.2f, s * 0.12f, autumn ? rgb(244, 180, 60) : rgb(90, 180, 80));
    } else if (kind == GoodsKind::Animal) {
        // The order below is hen, rabbit, chick, then the four-legged shape. "chicken" contains
        // "chick" but not "hen", so it is drawn as the yellow chick.
        const bool sheep = has(name, "sheep"), pig = has(name, "pig"), chick = has(name, "chick");
        const bool hen = has(name, "hen");
        const bool rabbit = has(name, "rabbit");
        if (hen) {
            // A brown hen with a red comb, as on the farm.
            const uint32_t brown = rgb(178, 96, 44);
            c.polygon({{m - s * 0.24f, m - s * 0.02f}, {m - s * 0.4f, m - s * 0.3f}, {m - s * 0.3f, m + s * 0.04f}},
                      rgb(70, 50, 40));
            c.ellipse(m - s * 0.04f, m + s * 0.08f, s * 0.26f, s * 0.2f, brown);
            c.ellipse(m - s * 0.06f, m + s * 0.06f, s * 0.14f, s * 0.09f, rgb(140, 70, 34));
            c.circle(m + s * 0.2f, m - s * 0.16f, s * 0.12f, brown);
            c.ellipse(m + s * 0.2f, m - s * 0.3f, s * 0.08f, s * 0.05f, rgb(220, 40, 40));
            c.polygon({{m + s * 0.3f, m - s * 0.2f}, {m + s * 0.42f, m - s * 0.15f}, {m + s * 0.3f, m - s * 0.1f}},
                      rgb(244, 196, 50));
            c.circle(m + s * 0.23f, m - s * 0.18f, s * 0.025f, kInk);
            for (float lx : {-0.08f, 0.04f})
                c.line(m + lx * s, m + s * 0.26f, m + lx * s, m + s * 0.4f, s * 0.03f, rgb(236, 190, 60));
        } else if (rabbit) {
            const uint32_t grey = rgb(168, 162, 158);
            c.ellipse(m - s * 0.04f, m + s * 0.12f, s * 0.26f, s * 0.2f, grey);
            c.circle(m + s * 0.18f, m - s * 0.08f, s * 0.15f, grey);
            c.ellipse(m + s * 0.12f, m - s * 0.32f, s * 0.05f, s * 0.16f, grey);
            c.ellipse(m + s * 0.24f, m - s * 0.32f, s * 0.05f, s * 0.16f, grey);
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
            // The shape reaches 0.51 of its scale to the right at the snout but about 0.46 to the
            // left at the tail, hence the shift left by 0.04s. An animal with no known word takes
            // the colour hashed from its name.
            animalSide(c, m - s * 0.04f, m + s * 0.02f, s * 0.95f,
                       sheep ? rgb(245, 245, 240) : pig ? rgb(245, 170, 170) : has(name, "cow") ? kWhite : own,
                       has(name, "cow") ? rgb(40, 40, 40) : 0);
        }
    } else if (kind == GoodsKind::Present || has(name, "gift") || has(name, "box")) {
        gift(c, m, m, s * 0.8f);
        // The stars are drawn over the finished gift, so "magic" only matters for names or kinds
        // that reach this branch.
        if (has(name, "magic")) {
            star(c, m + s * 0.3f, m - s * 0.3f, s * 0.3f, rgb(180, 120, 255));
            star(c, m - s * 0.32f, m - s * 0.2f, s * 0.2f, rgb(180, 120, 255));
        }
    } else if (kind == GoodsKind::Theme) {
        c.roundRect(s * 0.08f, s * 0.14f, s * 0.92f, s * 0.86f, s * 0.06f, kWoodDark);
        // The meadow is painted on a canvas of its own, of the same size, so that it can be cut to
        // the frame's opening afterwards.
        Canvas scene(size, size);
        meadow(scene);
        // The autumn scene turns golden.
        if (has(name, "autumn")) {
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (y > size / 2) scene.blend(x, y, rgb(220, 150, 40), 0.55f);
        }
        // Pixels are read from the scene at their own coordinates, so the meadow is cropped, not
        // shrunk. The opening lies 0.04s inside the wooden frame on all sides. The scene is
        // captured by reference to avoid copying the canvas.
        c.fillShape(s * 0.12f, s * 0.18f, s * 0.88f, s * 0.82f, [=](float x, float y) {
            return x >= s * 0.12f && x < s * 0.88f && y >= s * 0.18f && y < s * 0.82f;
        }, [&](int x, int y) { return scene.pixel(x, y); });
    } else if (kind == GoodsKind::Props) {
        bottle(c, m, m, s * 0.8f);
        // The bottle is the same for all props; this dot, coloured from the name, tells them
        // apart.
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

// Signs are compared whole, unlike the goods' names, and any sign other than the four listed gets
// the bottle.
std::string billboardPicture(const std::string& sign, int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size), m = s / 2;
    c.circle(m, m, s * 0.48f, rgb(60, 40, 20, 200));
    c.circle(m, m, s * 0.43f, rgb(255, 252, 236));
    if (sign == "hungry") {
        // Five blades spread like those of the grass picture, with the outermost tips 0.08s lower
        // than the middle one.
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

}  // namespace DemoArt
