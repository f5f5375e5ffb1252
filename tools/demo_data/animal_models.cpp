// tools/demo_data/animal_models.cpp
#include "tools/demo_data/animal_models.h"

#include <cmath>
#include <string>

#include "server/world/demo_catalog.h"
#include "tools/demo_data/canvas.h"
#include "tools/demo_data/demo_models.h"
#include "tools/demo_data/mesh_builder.h"

namespace DemoArt {

namespace {

using FileWriters::PackFile;

// The parts of an animal that move on their own.
enum AnimalPart { kBody, kHead, kFrontLeft, kFrontRight, kBackLeft, kBackRight, kTail, kWingLeft, kWingRight };

// Skin regions of the 64 × 64 animal skins.
constexpr Region kHide{0, 0, 32, 32}, kFace{32, 0, 48, 16}, kMuzzle{48, 0, 64, 16}, kLeg{32, 16, 48, 32},
    kTailSkin{48, 16, 56, 32}, kHorn{56, 16, 64, 24}, kDark{56, 24, 64, 32}, kUdder{0, 32, 16, 48},
    kEar{16, 32, 32, 48}, kBeak{32, 32, 48, 48}, kComb{48, 32, 64, 48};

// How an animal's parts move; points in the mesh's units before `k`.
struct Rig {
    // Applied to the pivots and the bob here, while Scaled applies its own factor to the geometry.
    // The two must be equal, or parts turn about points away from their joints.
    float k = 1.0f;          // the size the mesh is built at
    Vec neck{0, 0, 0};       // the head turns about it
    float nod = 0.12f;       // how far the head nods standing
    // Front before back and, within each pair, the negative y side first, matching the order from
    // kFrontLeft to kBackRight.
    Vec hips[4] = {};        // each leg turns about its hip, legs in part order
    // Entries of hips in use; it must not exceed four, the size of that array.
    int legs = 4;
    float swing = 0.45f;     // how far a leg swings walking
    Vec tailRoot{0, 0, 0};
    // The greatest roll to either side, reached in standing and walking frames alike.
    float wag = 0.35f;
    // A constant tilt held in every frame, not a range of movement.
    float tailPitch = -0.2f;
    float bob = 1.5f;        // how high the body rises with each step
    Vec wingRoot{0, 0, 0};   // the left wing's; the right one mirrors it
    // The roll of a fully raised wing; at 0 the wing parts only rise and fall with the body.
    float flap = 0.0f;
};

// Idle frames nod the head and wag the tail; walking frames swing the legs
// in diagonal pairs (or, on two legs, in turn) and bob the body.
std::string animate(MeshBuilder& m, const Rig& r) {
    // Brings a Rig point to built size: with k at 0.8, the cow's neck at {28, 0, 44} becomes
    // {22.4, 0, 35.2}.
    auto at = [&r](const Vec& p) { return Vec{p.x * r.k, p.y * r.k, p.z * r.k}; };
    // Frames count from 0, so kWalkLast + 1 takes in the last walking frame. The callback copies
    // the Rig, but its copy of `at` still refers to the caller's one, so it may only run while
    // that Rig is alive.
    return m.write(kWalkLast + 1, [=](int frame, int group) {
        Pose p;
        const bool walking = frame >= kWalkFirst;
        // Each range is divided by its number of frames, not by one less, so the last frame stops
        // a step short of the full circle and the loop doesn't show the same pose twice. A range
        // of eight frames would advance an eighth of a turn each.
        const float phase = walking ? 2 * kMeshPi * (frame - kWalkFirst) / (kWalkLast - kWalkFirst + 1)
                                    : 2 * kMeshPi * (frame - kIdleFirst) / (kIdleLast - kIdleFirst + 1);
        // The absolute sine peaks twice per cycle, once for each swing of the legs. For the cow
        // the peak is 1.5 * 0.8 = 1.2 built units. Body, head and wings must all add the same
        // rise, or they would come apart while walking.
        const float rise = walking ? std::fabs(std::sin(phase)) * r.bob * r.k : 0.0f;
        switch (group) {
        case kBody:
            p.shift = {0, 0, rise};
            break;
        case kHead:
            p.pivot = at(r.neck);
            // Standing, the pitch runs from 0 to twice `nod` and never below zero: the cow's 0.12
            // gives 0 to 0.24. Walking ignores `nod` and uses a small fixed swing at double speed,
            // in time with the two rises.
            p.pitch = walking ? 0.08f * std::sin(phase * 2) : r.nod + r.nod * std::sin(phase);
            p.shift = {0, 0, rise};
            break;
        case kTail:
            p.pivot = at(r.tailRoot);
            p.roll = r.wag * std::sin(phase);
            p.pitch = r.tailPitch;
            break;
        case kWingLeft:
        case kWingRight: {
            const Vec root = at(r.wingRoot);
            // The left wing lies on the negative y side, so its root is used as it stands. The
            // right one flips both the y of the pivot and the sign of the roll, which makes the
            // two wings open as mirror images.
            const float side = group == kWingLeft ? 1.0f : -1.0f;
            p.pivot = {root.x, root.y * side, root.z};
            // The bracket stays between 0 and 1, so a wing moves from rest to `flap` and never
            // folds past rest into the body. The hen's 0.35 gives 0.175 at phase 0. Walking beats
            // twice per cycle.
            p.roll = side * r.flap * (0.5f + 0.5f * std::sin(phase * (walking ? 2 : 1)));
            p.shift = {0, 0, rise};
            break;
        }
        default: {
            // This relies on the four leg parts being consecutive in AnimalPart, with every other
            // part handled by a case above.
            const int leg = group - kFrontLeft;
            // Leg parts beyond the animal's count keep the default pose; for the hen these are the
            // two back legs, whose hips are never set.
            if (leg >= r.legs) break;
            // Legs 0 and 3, front left and back right, swing against legs 1 and 2. With only two
            // legs, 0 and 1 get opposite signs and so alternate.
            const float sign = (leg == 0 || leg == 3) ? 1.0f : -1.0f;
            p.pivot = at(r.hips[leg]);
            // Legs get no rise: they turn about fixed hips while the body moves above them.
            p.pitch = walking ? r.swing * sign * std::sin(phase) : 0.0f;
            break;
        }
        }
        return p;
    });
}

// Builds parts at `k` times the units given.
struct Scaled {
    // Refers to the caller's builder, so parts added through here and through `m` end up in the
    // same mesh.
    MeshBuilder& m;
    float k;
    Vec v(float x, float y, float z) const { return {x * k, y * k, z * k}; }
    void box(Vec lo, Vec hi, const Region& r, int group) {
        m.box(v(lo.x, lo.y, lo.z), v(hi.x, hi.y, hi.z), r, group);
    }
    // Centre and radii are scaled, but `bumps` is passed on unchanged.
    void blob(Vec c, float rx, float ry, float rz, const Region& r, float bumps, int group) {
        m.blob(v(c.x, c.y, c.z), rx * k, ry * k, rz * k, r, bumps, group);
    }
};

// ---- the cow: about 56 units long and 47 high ----

std::string cowMesh() {
    MeshBuilder m(64, 64);
    Scaled s{m, 0.8f};
    s.box({-28, -13, 22}, {28, 13, 46}, kHide, kBody);
    s.box({-6, -5, 18}, {6, 5, 23}, kUdder, kBody);
    s.box({26, -9, 36}, {44, 9, 54}, kFace, kHead);
    s.box({42, -7, 36}, {50, 7, 45}, kMuzzle, kHead);
    s.box({30, -15, 47}, {34, -9, 51}, kDark, kHead);
    s.box({30, 9, 47}, {34, 15, 51}, kDark, kHead);
    s.box({33, -7, 54}, {36, -4, 59}, kHorn, kHead);
    s.box({33, 4, 54}, {36, 7, 59}, kHorn, kHead);
    Rig r;
    r.k = s.k;
    r.neck = {28, 0, 44};
    // The head is towards positive x, so the first two legs are the front ones; negative y is
    // left.
    const float legX[] = {20, 20, -20, -20}, legY[] = {-8, 8, -8, 8};
    for (int i = 0; i < 4; ++i) {
        s.box({legX[i] - 4, legY[i] - 4, 0}, {legX[i] + 4, legY[i] + 4, 26}, kLeg, kFrontLeft + i);
        // The hip is the top of the leg box, at 26. The body starts at 22, so the joint is hidden
        // inside it and no gap opens when the leg swings.
        r.hips[i] = {legX[i], legY[i], 26};
    }
    s.box({-31, -1.5f, 18}, {-28, 1.5f, 44}, kTailSkin, kTail);
    r.tailRoot = {-29, 0, 44};
    return animate(m, r);
}

// Each rect repeats the corners of one of the Region constants above, so moving a region means
// changing the skins that paint it as well. Regions left unpainted keep the canvas colour.
std::string cowSkin(uint32_t hide, uint32_t patches) {
    Canvas c(64, 64, hide);
    // Patches on the hide and the face, so the shape reads at a distance.
    c.ellipse(8, 8, 7, 5, patches);
    c.ellipse(22, 20, 8, 6, patches);
    c.ellipse(26, 5, 4, 4, patches);
    c.ellipse(6, 26, 5, 4, patches);
    c.rect(32, 0, 48, 16, hide);
    c.ellipse(36, 4, 4, 3, patches);
    // The eyes come after the face patch, which spans x 32 to 40 and y 1 to 7 and would otherwise
    // cover part of this one.
    c.rect(35, 6, 37, 8, rgb(20, 20, 20));
    c.rect(43, 6, 45, 8, rgb(20, 20, 20));
    c.rect(48, 0, 64, 16, rgb(244, 170, 170));
    c.rect(51, 8, 54, 11, rgb(120, 60, 60));
    c.rect(58, 8, 61, 11, rgb(120, 60, 60));
    c.rect(32, 16, 48, 32, hide);
    // Darkens the last four rows of the leg region, so it has to follow the rect that fills the
    // whole region.
    c.rect(32, 28, 48, 32, rgb(60, 45, 35));
    c.rect(48, 16, 56, 32, hide);
    c.rect(48, 27, 56, 32, patches);
    c.rect(56, 16, 64, 24, rgb(240, 230, 200));
    c.rect(56, 24, 64, 32, shade(patches, 0.9f));
    c.rect(0, 32, 16, 48, rgb(244, 170, 170));
    return c.png();
}

// ---- the sheep: a woolly body on thin dark legs, a dark face ----

std::string sheepMesh() {
    MeshBuilder m(64, 64);
    Scaled s{m, 0.8f};
    s.blob({0, 0, 34}, 28, 20, 16, kHide, 0.16f, kBody);
    s.blob({-6, 0, 44}, 18, 14, 8, kHide, 0.2f, kBody);
    s.box({24, -7, 30}, {38, 7, 45}, kFace, kHead);
    // A cap of wool: it uses the fleece region but belongs to the head, so it nods with the face.
    s.blob({28, 0, 46}, 8, 8, 5, kHide, 0.2f, kHead);
    s.box({27, -14, 39}, {32, -7, 42}, kDark, kHead);
    s.box({27, 7, 39}, {32, 14, 42}, kDark, kHead);
    Rig r;
    r.k = s.k;
    r.neck = {24, 0, 40};
    r.nod = 0.18f;
    const float legX[] = {16, 16, -16, -16}, legY[] = {-9, 9, -9, 9};
    for (int i = 0; i < 4; ++i) {
        s.box({legX[i] - 2.5f, legY[i] - 2.5f, 0}, {legX[i] + 2.5f, legY[i] + 2.5f, 24}, kLeg, kFrontLeft + i);
        r.hips[i] = {legX[i], legY[i], 24};
    }
    s.blob({-29, 0, 36}, 5, 5, 5, kHide, 0.1f, kTail);
    r.tailRoot = {-27, 0, 38};
    r.tailPitch = 0.0f;
    return animate(m, r);
}

std::string sheepSkin() {
    const uint32_t wool = rgb(246, 244, 236), face = rgb(62, 56, 54);
    Canvas c(64, 64, wool);
    // Curls all over the fleece.
    for (int i = 0; i < 36; ++i) {
        // Steps of 7 and 11 modulo 29 scatter the curls without random numbers, so the pattern is
        // repeatable. For i = 5, 35 % 29 = 6 gives x = 8 and 55 % 29 = 26 gives y = 28. Centres
        // reach 30, so a curl can spill past column 32; the face and leg rects painted later cover
        // that.
        const float x = 2.0f + (i * 7) % 29, y = 2.0f + (i * 11) % 29;
        c.ring(x, y, 2.2f, 0.8f, rgb(214, 208, 192));
    }
    c.rect(32, 0, 48, 16, face);
    c.rect(34, 4, 37, 7, rgb(250, 250, 240));
    c.rect(43, 4, 46, 7, rgb(250, 250, 240));
    c.rect(35, 5, 36, 6, rgb(10, 10, 10));
    c.rect(44, 5, 45, 6, rgb(10, 10, 10));
    c.rect(32, 16, 48, 32, face);
    c.rect(32, 28, 48, 32, rgb(30, 26, 24));
    c.rect(56, 24, 64, 32, face);
    return c.png();
}

// ---- the pig: a round pink body on short legs, a snout ----

std::string pigMesh() {
    MeshBuilder m(64, 64);
    Scaled s{m, 0.8f};
    s.blob({0, 0, 26}, 28, 20, 18, kHide, 0.0f, kBody);
    s.blob({26, 0, 30}, 12, 12, 12, kHide, 0.0f, kHead);
    // Starts at x 35, inside the head blob, which reaches 26 + 12 = 38, so the snout joins it
    // without a gap.
    s.box({35, -6, 24}, {42, 6, 33}, kMuzzle, kHead);
    s.box({34, -7, 34}, {36, -4, 37}, kDark, kHead);
    s.box({34, 4, 34}, {36, 7, 37}, kDark, kHead);
    s.box({21, -12, 38}, {28, -5, 46}, kEar, kHead);
    s.box({21, 5, 38}, {28, 12, 46}, kEar, kHead);
    Rig r;
    r.k = s.k;
    r.neck = {18, 0, 30};
    r.nod = 0.1f;
    const float legX[] = {15, 15, -15, -15}, legY[] = {-9, 9, -9, 9};
    for (int i = 0; i < 4; ++i) {
        s.box({legX[i] - 4, legY[i] - 4, 0}, {legX[i] + 4, legY[i] + 4, 13}, kLeg, kFrontLeft + i);
        r.hips[i] = {legX[i], legY[i], 13};
    }
    s.box({-31, -1.2f, 27}, {-27, 1.2f, 33}, kTailSkin, kTail);
    // Overlaps the first tail box but sits further back and higher, which puts a kink in the tail.
    s.box({-33, -1.2f, 31}, {-30, 1.2f, 35}, kTailSkin, kTail);
    r.tailRoot = {-28, 0, 30};
    r.swing = 0.5f;
    r.bob = 1.0f;
    return animate(m, r);
}

std::string pigSkin() {
    const uint32_t pink = rgb(246, 168, 176);
    Canvas c(64, 64, pink);
    c.ellipse(16, 16, 12, 10, rgb(250, 186, 192));
    c.rect(48, 0, 64, 16, rgb(232, 130, 144));
    c.ellipse(53, 8, 2, 3, rgb(150, 60, 70));
    c.ellipse(59, 8, 2, 3, rgb(150, 60, 70));
    c.rect(32, 28, 48, 32, rgb(120, 70, 60));
    c.rect(48, 16, 56, 32, rgb(232, 140, 150));
    c.rect(56, 24, 64, 32, rgb(20, 20, 20));
    c.rect(16, 32, 32, 48, rgb(236, 150, 160));
    return c.png();
}

// ---- the hen: a brown body on two yellow legs, a red comb ----

std::string henMesh() {
    MeshBuilder m(64, 64);
    Scaled s{m, 0.9f};
    s.blob({0, 0, 19}, 13, 10, 11, kHide, 0.05f, kBody);
    s.box({6, -3.5f, 22}, {12, 3.5f, 30}, kHide, kHead);
    s.blob({12, 0, 32}, 6, 5, 6, kHide, 0.0f, kHead);
    s.box({8, -1.2f, 36}, {16, 1.2f, 41}, kComb, kHead);
    s.box({16, -1.5f, 30}, {21, 1.5f, 33}, kBeak, kHead);
    s.box({15, -1, 25}, {17.5f, 1, 30}, kComb, kHead);
    s.box({14.5f, -5.2f, 32.5f}, {16, -4, 34}, kDark, kHead);
    s.box({14.5f, 4, 32.5f}, {16, 5.2f, 34}, kDark, kHead);
    s.box({-17, -2.5f, 20}, {-9, 2.5f, 34}, kTailSkin, kTail);
    // The hen's wings borrow the face region, as its head is drawn with the hide; henSkin
    // therefore paints that region in the wing colour.
    s.blob({0, -10, 19}, 9, 2.5f, 6, kFace, 0.0f, kWingLeft);
    s.blob({0, 10, 19}, 9, 2.5f, 6, kFace, 0.0f, kWingRight);
    Rig r;
    r.k = s.k;
    r.neck = {8, 0, 24};
    r.nod = 0.25f;
    // Only the two front leg parts are built, one on each side, and they serve as the hen's legs.
    r.legs = 2;
    for (int i = 0; i < 2; ++i) {
        const float y = i == 0 ? -4.0f : 4.0f;
        s.box({0, y - 1, 0}, {2, y + 1, 10}, kLeg, kFrontLeft + i);
        // The foot shares its leg's part, so both swing together about the hip.
        s.box({-1, y - 2, 0}, {5, y + 2, 1}, kLeg, kFrontLeft + i);
        r.hips[i] = {1, y, 10};
    }
    r.swing = 0.6f;
    r.tailRoot = {-10, 0, 24};
    r.wag = 0.15f;
    r.tailPitch = 0.0f;
    r.bob = 1.2f;
    // Near the top of the wing blob, whose upper edge is at 19 + 6 = 25, so the wing lifts from
    // its upper edge.
    r.wingRoot = {0, -8, 24};
    r.flap = 0.35f;
    return animate(m, r);
}

std::string henSkin(uint32_t feathers, uint32_t wing) {
    Canvas c(64, 64, feathers);
    for (int i = 0; i < 24; ++i) {
        const float x = 2.0f + (i * 9) % 29, y = 2.0f + (i * 5) % 29;
        c.ellipse(x, y, 2.5f, 1.5f, shade(feathers, 0.86f));
    }
    c.rect(32, 0, 48, 16, wing);
    // Bars one pixel high at rows 3, 7, 11 and 15, all inside the wing region.
    for (int y = 3; y < 16; y += 4) c.rect(32, static_cast<float>(y), 48, static_cast<float>(y + 1), shade(wing, 0.8f));
    c.rect(32, 16, 48, 32, rgb(236, 190, 60));
    c.rect(48, 16, 56, 32, rgb(70, 50, 40));
    c.rect(56, 24, 64, 32, rgb(20, 20, 20));
    c.rect(32, 32, 48, 48, rgb(244, 196, 50));
    c.rect(48, 32, 64, 48, rgb(220, 40, 40));
    return c.png();
}

// ---- the rabbit: small and grey, long ears, a white tail ----

std::string rabbitMesh() {
    MeshBuilder m(64, 64);
    Scaled s{m, 0.9f};
    s.blob({0, 0, 13}, 14, 10, 11, kHide, 0.0f, kBody);
    s.blob({-6, 0, 12}, 9, 11, 9, kHide, 0.0f, kBody);
    s.blob({12, 0, 22}, 7, 6.5f, 7, kHide, 0.0f, kHead);
    s.box({17.5f, -5.2f, 23}, {19, -4, 25}, kDark, kHead);
    s.box({17.5f, 4, 23}, {19, 5.2f, 25}, kDark, kHead);
    s.box({18.5f, -1.2f, 20.5f}, {20, 1.2f, 22.5f}, kMuzzle, kHead);
    s.box({8.5f, -5.5f, 26}, {12, -2, 45}, kEar, kHead);
    s.box({8.5f, 2, 26}, {12, 5.5f, 45}, kEar, kHead);
    Rig r;
    r.k = s.k;
    r.neck = {8, 0, 20};
    r.nod = 0.15f;
    const float legX[] = {9, 9, -8, -8}, legY[] = {-4, 4, -6, 6};
    for (int i = 0; i < 4; ++i) {
        // Half the length along x: the hind feet are 7 units long and the front ones 4.
        const float half = i < 2 ? 2.0f : 3.5f;
        s.box({legX[i] - half, legY[i] - 2, 0}, {legX[i] + half, legY[i] + 2, 6}, kLeg, kFrontLeft + i);
        r.hips[i] = {legX[i], legY[i], 6};
    }
    s.blob({-15, 0, 15}, 4, 4, 4, kTailSkin, 0.1f, kTail);
    r.tailRoot = {-13, 0, 15};
    r.tailPitch = 0.0f;
    r.wag = 0.2f;
    r.swing = 0.3f;
    // It hops.
    r.bob = 5.0f;
    return animate(m, r);
}

std::string rabbitSkin() {
    const uint32_t fur = rgb(168, 162, 158);
    Canvas c(64, 64, fur);
    c.ellipse(16, 22, 12, 8, rgb(214, 210, 204));
    // Its spots.
    for (int i = 0; i < 6; ++i) c.circle(4.0f + i * 5, 6.0f + (i % 2) * 4, 2.0f, rgb(120, 112, 108));
    c.rect(48, 0, 64, 16, rgb(240, 150, 160));
    c.rect(32, 16, 48, 32, rgb(214, 210, 204));
    c.rect(48, 16, 56, 32, rgb(252, 252, 250));
    c.rect(56, 24, 64, 32, rgb(20, 20, 20));
    c.rect(16, 32, 32, 48, fur);
    // Inset from the ear region by four pixels at the sides and two at top and bottom, leaving a
    // rim of fur.
    c.rect(20, 34, 28, 46, rgb(240, 160, 170));
    return c.png();
}

// ---- the crate a new animal arrives in ----

std::string crateMesh() {
    MeshBuilder m(32, 32);
    m.box({-16, -16, 0}, {16, 16, 30}, {0, 0, 32, 32});
    // The crate never moves, yet it gets as many frames as the animals, so the same frame numbers
    // are valid for both.
    return m.write(kWalkLast + 1, [](int, int) { return Pose{}; });
}

std::string crateSkin() {
    Canvas c(32, 32, rgb(196, 146, 84));
    for (int y : {0, 10, 21}) c.rect(0, static_cast<float>(y), 32, static_cast<float>(y + 1), rgb(120, 80, 40));
    c.rect(0, 0, 2, 32, rgb(120, 80, 40));
    c.rect(30, 0, 32, 32, rgb(120, 80, 40));
    // Drawn last so that the brace lies over the plank lines; it runs corner to corner between the
    // side posts.
    c.line(2, 2, 30, 30, 2.5f, rgb(150, 100, 50));
    return c.png();
}

// Each kind's art, by its grown model's id: its mesh, its skin grown and
// young.
struct KindArt {
    // Compared with AnimalKind::model to find the row; the position in the table has no meaning.
    int model;
    // Used for grown and young alike, so within a kind only the skin can differ.
    std::string (*mesh)();
    std::string (*grown)();
    std::string (*young)();
};
// The function pointers take no arguments, so the colours are fixed in lambdas without captures,
// the only kind that converts to such a pointer. Sheep, pig and rabbit name the same skin twice
// and look alike at both ages.
const KindArt kKindArt[] = {
    {DemoCatalog::Model::kCow, cowMesh, [] { return cowSkin(rgb(250, 250, 246), rgb(40, 36, 34)); },
     [] { return cowSkin(rgb(214, 160, 110), rgb(250, 246, 236)); }},
    {DemoCatalog::Model::kSheep, sheepMesh, sheepSkin, sheepSkin},
    {DemoCatalog::Model::kPig, pigMesh, pigSkin, pigSkin},
    {DemoCatalog::Model::kHen, henMesh, [] { return henSkin(rgb(178, 96, 44), rgb(140, 70, 34)); },
     [] { return henSkin(rgb(250, 222, 90), rgb(240, 200, 70)); }},
    {DemoCatalog::Model::kRabbit, rabbitMesh, rabbitSkin, rabbitSkin},
};

}  // namespace

// Follows the order of the catalogue. A kind without a row in kKindArt still gets its crate files,
// but no animal art.
std::vector<PackFile> animalPackFiles() {
    std::vector<PackFile> files;
    // Kinds share names (the crate, a young drawn with the grown skin):
    // each file once.
    auto add = [&files](const char* name, std::string (*draw)()) {
        // The first file under a name wins, and `draw` isn't called for a repeat, so shared art is
        // built once. As grown files are added before young ones, a young that shares the grown
        // skin's name gets the grown colours.
        for (const PackFile& f : files)
            if (f.name == name) return;
        files.push_back({name, draw()});
    };
    for (const DemoCatalog::AnimalKind& k : DemoCatalog::animalKinds()) {
        for (const KindArt& art : kKindArt) {
            if (art.model != k.model) continue;
            add(k.grown.mesh, art.mesh);
            add(k.grown.skin, art.grown);
            // If the catalogue gives the young a mesh name of its own, the same mesh is built
            // again and stored under that name.
            add(k.young.mesh, art.mesh);
            add(k.young.skin, art.young);
        }
        add(k.crate.mesh, crateMesh);
        add(k.crate.skin, crateSkin);
    }
    return files;
}

}  // namespace DemoArt
