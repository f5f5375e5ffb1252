// tools/demo_data/demo_models.cpp
#include "tools/demo_data/demo_models.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "client/game/farm_life.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/demo_data/canvas.h"
#include "tools/demo_data/demo_art.h"
#include "tools/demo_world/demo_world.h"
#include "server/world/demo_catalog.h"

namespace DemoArt {

namespace {

using FileWriters::IniConfig;
using FileWriters::IniModel;
using FileWriters::Md2Content;
using FileWriters::Md2FrameContent;
using FileWriters::PackFile;
namespace Model = DemoWorld::Model;

constexpr float kPi = 3.14159265f;

struct Vec {
    float x, y, z;
};

// A skin rectangle in pixels.
struct Region {
    int s0, t0, s1, t1;
};

// How a part moves in a frame: turned by `pitch` round the sideways axis
// and by `roll` round the lengthwise one, both about `pivot`, then moved by
// `shift`.
struct Pose {
    float pitch = 0.0f;
    float roll = 0.0f;
    Vec pivot{0, 0, 0};
    Vec shift{0, 0, 0};
};

Vec posed(const Vec& p, const Pose& pose) {
    float x = p.x - pose.pivot.x, y = p.y - pose.pivot.y, z = p.z - pose.pivot.z;
    const float cp = std::cos(pose.pitch), sp = std::sin(pose.pitch);
    const float x1 = x * cp + z * sp, z1 = -x * sp + z * cp;
    const float cr = std::cos(pose.roll), sr = std::sin(pose.roll);
    const float y2 = y * cr - z1 * sr, z2 = y * sr + z1 * cr;
    return {x1 + pose.pivot.x + pose.shift.x, y2 + pose.pivot.y + pose.shift.y, z2 + pose.pivot.z + pose.shift.z};
}

// An MD2 mesh made of parts whose vertices each frame places. File x is
// forward, y sideways and z up; the farm draws front faces only, and those
// wind clockwise in the file's axes.
class MeshBuilder {
public:
    MeshBuilder(int skinWidth, int skinHeight) {
        mContent.skinWidth = skinWidth;
        mContent.skinHeight = skinHeight;
    }

    // A box from lo to hi, textured with `region` on every face (sides:
    // top edge at t0); `group` names the pose it takes.
    void box(const Vec& lo, const Vec& hi, const Region& region, int group = 0) {
        const int base = static_cast<int>(mPoints.size());
        for (int i = 0; i < 8; ++i) {
            mPoints.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
            mGroups.push_back(group);
        }
        // Corner index = x + 2y + 4z; each quad counter-clockwise seen from outside.
        const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
        for (int f = 0; f < 6; ++f) {
            uint16_t tc[4];
            for (int k = 0; k < 4; ++k) {
                const int c = faces[f][k];
                const int ix = c & 1, iy = (c >> 1) & 1, iz = (c >> 2) & 1;
                float s = 0, t = 0;
                if (f < 2) s = static_cast<float>(iy), t = static_cast<float>(1 - iz);
                else if (f < 4) s = static_cast<float>(ix), t = static_cast<float>(1 - iz);
                else s = static_cast<float>(ix), t = static_cast<float>(iy);
                tc[k] = texCoord(region, s, t);
            }
            quad(base + faces[f][0], base + faces[f][1], base + faces[f][2], base + faces[f][3], tc);
        }
    }

    // A sphere squashed to radii (rx, ry, rz) round `centre`, `bumps` giving
    // a leafy outline; texture from the region.
    void blob(const Vec& centre, float rx, float ry, float rz, const Region& region, float bumps = 0.0f, int group = 0) {
        const int slices = 10, stacks = 6;
        const int base = static_cast<int>(mPoints.size());
        for (int j = 0; j <= stacks; ++j) {
            const float v = static_cast<float>(j) / stacks, lat = kPi * (v - 0.5f);
            for (int i = 0; i < slices; ++i) {
                const float lon = 2 * kPi * i / slices;
                const float bump = 1.0f + bumps * std::sin(lon * 3 + j * 1.7f) * std::cos(lat);
                mPoints.push_back({centre.x + rx * bump * std::cos(lat) * std::cos(lon),
                                   centre.y + ry * bump * std::cos(lat) * std::sin(lon), centre.z + rz * std::sin(lat)});
                mGroups.push_back(group);
            }
        }
        for (int j = 0; j < stacks; ++j) {
            for (int i = 0; i < slices; ++i) {
                const int a = base + j * slices + i, b = base + j * slices + (i + 1) % slices;
                uint16_t tc[4] = {texCoord(region, static_cast<float>(i) / slices, 1.0f - static_cast<float>(j) / stacks),
                                  texCoord(region, static_cast<float>(i + 1) / slices, 1.0f - static_cast<float>(j) / stacks),
                                  texCoord(region, static_cast<float>(i + 1) / slices, 1.0f - static_cast<float>(j + 1) / stacks),
                                  texCoord(region, static_cast<float>(i) / slices, 1.0f - static_cast<float>(j + 1) / stacks)};
                quad(a, b, b + slices, a + slices, tc);
            }
        }
    }

    // An open tube round the z axis from z0 to z1, seen from inside; every
    // `perPicture` slices show the whole region once (the farm's textures
    // clamp, so a picture never repeats by its coordinates).
    void innerTube(float radius, float z0, float z1, const Region& region, int slices, int perPicture) {
        const int base = static_cast<int>(mPoints.size());
        for (int i = 0; i <= slices; ++i) {
            const float a = 2 * kPi * i / slices;
            for (float z : {z0, z1}) {
                mPoints.push_back({radius * std::cos(a), radius * std::sin(a), z});
                mGroups.push_back(0);
            }
        }
        for (int i = 0; i < slices; ++i) {
            const float s0 = static_cast<float>(i % perPicture) / perPicture;
            const float s1 = static_cast<float>(i % perPicture + 1) / perPicture;
            uint16_t tc[4] = {texCoord(region, s0, 1), texCoord(region, s0, 0), texCoord(region, s1, 0),
                              texCoord(region, s1, 1)};
            const int a = base + 2 * i;
            // Counter-clockwise seen from the axis.
            quad(a, a + 1, a + 3, a + 2, tc);
        }
    }

    // A flat square of `size` on z = 0 facing up, in tiles × tiles tiles
    // each showing the whole region.
    void floor(float size, const Region& region, int tiles) {
        const int base = static_cast<int>(mPoints.size());
        const float step = size / tiles, h = size / 2;
        for (int j = 0; j <= tiles; ++j) {
            for (int i = 0; i <= tiles; ++i) {
                mPoints.push_back({-h + i * step, -h + j * step, 0});
                mGroups.push_back(0);
            }
        }
        const uint16_t tc[4] = {texCoord(region, 0, 0), texCoord(region, 1, 0), texCoord(region, 1, 1),
                                texCoord(region, 0, 1)};
        for (int j = 0; j < tiles; ++j) {
            for (int i = 0; i < tiles; ++i) {
                const int a = base + j * (tiles + 1) + i;
                quad(a, a + 1, a + tiles + 2, a + tiles + 1, tc);
            }
        }
    }

    // An upright square (x across, z up) for the billboards, wound as the
    // farm's flat billboards are, the region's top at the top.
    void upright(float size, const Region& region) {
        const int base = static_cast<int>(mPoints.size());
        const float h = size / 2;
        for (const Vec& p : {Vec{-h, 0, 0}, Vec{h, 0, 0}, Vec{-h, 0, size}, Vec{h, 0, size}}) {
            mPoints.push_back(p);
            mGroups.push_back(0);
        }
        const uint16_t low0 = texCoord(region, 0, 1), low1 = texCoord(region, 1, 1), top0 = texCoord(region, 0, 0),
                       top1 = texCoord(region, 1, 0);
        auto u = [](int i) { return static_cast<uint16_t>(i); };
        mContent.triangles.push_back({{{u(base), u(base + 1), u(base + 3)}}, {{low0, low1, top1}}});
        mContent.triangles.push_back({{{u(base), u(base + 3), u(base + 2)}}, {{low0, top1, top0}}});
    }

    // Frames: `poses(frame, group)` places each group.
    std::string write(int frames, const std::function<Pose(int, int)>& poses) {
        for (int f = 0; f < frames; ++f) {
            std::vector<Vec> at;
            for (std::size_t i = 0; i < mPoints.size(); ++i) at.push_back(posed(mPoints[i], poses(f, mGroups[i])));
            Vec lo = at[0], hi = at[0];
            for (const Vec& p : at) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            Md2FrameContent frame;
            frame.name = "frame" + std::to_string(f);
            frame.scale = {{std::max((hi.x - lo.x) / 255.0f, 1e-4f), std::max((hi.y - lo.y) / 255.0f, 1e-4f),
                            std::max((hi.z - lo.z) / 255.0f, 1e-4f)}};
            frame.translate = {{lo.x, lo.y, lo.z}};
            for (const Vec& p : at) {
                auto q = [](float v, float l, float s) {
                    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround((v - l) / s)), 0, 255));
                };
                frame.vertices.push_back({q(p.x, lo.x, frame.scale[0]), q(p.y, lo.y, frame.scale[1]),
                                          q(p.z, lo.z, frame.scale[2]), 0});
            }
            mContent.frames.push_back(frame);
        }
        return FileWriters::writeMd2(mContent);
    }

    std::string still() {
        return write(1, [](int, int) { return Pose{}; });
    }

private:
    uint16_t texCoord(const Region& r, float s, float t) {
        // Coordinates are whole pixels, and one on a region's edge is
        // filtered half with what lies beyond: the neighbouring region, or at
        // the picture's edge the clamped border's black, which drew a dark
        // seam along every ground tile and the sky's ends. One pixel inside
        // keeps the filter within the region.
        const float s0 = r.s0 + 1.0f, s1 = r.s1 - 1.0f, t0 = r.t0 + 1.0f, t1 = r.t1 - 1.0f;
        mContent.texCoords.push_back({static_cast<int16_t>(std::lround(s0 + (s1 - s0) * s)),
                                      static_cast<int16_t>(std::lround(t0 + (t1 - t0) * t))});
        return static_cast<uint16_t>(mContent.texCoords.size() - 1);
    }
    // Counter-clockwise a b c d seen from the front, written clockwise.
    void quad(int a, int b, int c, int d, const uint16_t tc[4]) {
        auto u = [](int i) { return static_cast<uint16_t>(i); };
        mContent.triangles.push_back({{{u(a), u(c), u(b)}}, {{tc[0], tc[2], tc[1]}}});
        mContent.triangles.push_back({{{u(a), u(d), u(c)}}, {{tc[0], tc[3], tc[2]}}});
    }

    Md2Content mContent;
    std::vector<Vec> mPoints;
    std::vector<int> mGroups;
};

// ---- the animal ----

enum AnimalPart { kBody, kHead, kFrontLeft, kFrontRight, kBackLeft, kBackRight, kTail };

// Skin regions of the 64 × 64 animal skin.
constexpr Region kHide{0, 0, 32, 32}, kFace{32, 0, 48, 16}, kMuzzle{48, 0, 64, 16}, kLeg{32, 16, 48, 32},
    kTailSkin{48, 16, 56, 32}, kHorn{56, 16, 64, 24}, kDark{56, 24, 64, 32}, kUdder{0, 32, 16, 48};

// The cow, `k` times its grown size: about 70 units long and 50 high when grown.
std::string animalMesh() {
    const float k = 0.8f;
    auto v = [k](float x, float y, float z) { return Vec{x * k, y * k, z * k}; };
    MeshBuilder m(64, 64);
    m.box(v(-28, -13, 22), v(28, 13, 46), kHide, kBody);
    m.box(v(-6, -5, 18), v(6, 5, 23), kUdder, kBody);
    m.box(v(26, -9, 36), v(44, 9, 54), kFace, kHead);
    m.box(v(42, -7, 36), v(50, 7, 45), kMuzzle, kHead);
    m.box(v(30, -15, 47), v(34, -9, 51), kDark, kHead);
    m.box(v(30, 9, 47), v(34, 15, 51), kDark, kHead);
    m.box(v(33, -7, 54), v(36, -4, 59), kHorn, kHead);
    m.box(v(33, 4, 54), v(36, 7, 59), kHorn, kHead);
    const float legX[] = {20, 20, -20, -20}, legY[] = {-8, 8, -8, 8};
    for (int i = 0; i < 4; ++i)
        m.box(v(legX[i] - 4, legY[i] - 4, 0), v(legX[i] + 4, legY[i] + 4, 26), kLeg, kFrontLeft + i);
    m.box(v(-31, -1.5f, 18), v(-28, 1.5f, 44), kTailSkin, kTail);
    return m.write(kWalkLast + 1, [=](int frame, int group) {
        Pose p;
        const bool walking = frame >= kWalkFirst;
        const float phase = walking ? 2 * kPi * (frame - kWalkFirst) / (kWalkLast - kWalkFirst + 1)
                                    : 2 * kPi * (frame - kIdleFirst) / (kIdleLast - kIdleFirst + 1);
        switch (group) {
        case kBody:
            if (walking) p.shift = {0, 0, std::fabs(std::sin(phase)) * 1.5f * k};
            break;
        case kHead:
            p.pivot = v(28, 0, 44);
            p.pitch = walking ? 0.08f * std::sin(phase * 2) : 0.12f + 0.12f * std::sin(phase);
            if (walking) p.shift = {0, 0, std::fabs(std::sin(phase)) * 1.5f * k};
            break;
        case kTail:
            p.pivot = v(-29, 0, 44);
            p.roll = 0.35f * std::sin(phase);
            p.pitch = -0.2f;
            break;
        default: {
            // Diagonal pairs swing together while walking; standing still, they rest.
            const int leg = group - kFrontLeft;
            const float sign = (leg == 0 || leg == 3) ? 1.0f : -1.0f;
            p.pivot = v(legX[leg], legY[leg], 26);
            p.pitch = walking ? 0.45f * sign * std::sin(phase) : 0.0f;
            break;
        }
        }
        return p;
    });
}

std::string animalSkin(uint32_t hide, uint32_t patches) {
    Canvas c(64, 64, hide);
    // Patches on the hide and the face, so the shape reads at a distance.
    c.ellipse(8, 8, 7, 5, patches);
    c.ellipse(22, 20, 8, 6, patches);
    c.ellipse(26, 5, 4, 4, patches);
    c.ellipse(6, 26, 5, 4, patches);
    c.rect(32, 0, 48, 16, hide);
    c.ellipse(36, 4, 4, 3, patches);
    c.rect(35, 6, 37, 8, rgb(20, 20, 20));
    c.rect(43, 6, 45, 8, rgb(20, 20, 20));
    c.rect(48, 0, 64, 16, rgb(244, 170, 170));
    c.rect(51, 8, 54, 11, rgb(120, 60, 60));
    c.rect(58, 8, 61, 11, rgb(120, 60, 60));
    c.rect(32, 16, 48, 32, hide);
    c.rect(32, 28, 48, 32, rgb(60, 45, 35));
    c.rect(48, 16, 56, 32, hide);
    c.rect(48, 27, 56, 32, patches);
    c.rect(56, 16, 64, 24, rgb(240, 230, 200));
    c.rect(56, 24, 64, 32, shade(patches, 0.9f));
    c.rect(0, 32, 16, 48, rgb(244, 170, 170));
    return c.png();
}

// The crate a new animal arrives in.
std::string crateMesh() {
    MeshBuilder m(32, 32);
    m.box({-16, -16, 0}, {16, 16, 30}, {0, 0, 32, 32});
    return m.write(kWalkLast + 1, [](int, int) { return Pose{}; });
}

std::string crateSkin() {
    Canvas c(32, 32, rgb(196, 146, 84));
    for (int y : {0, 10, 21}) c.rect(0, static_cast<float>(y), 32, static_cast<float>(y + 1), rgb(120, 80, 40));
    c.rect(0, 0, 2, 32, rgb(120, 80, 40));
    c.rect(30, 0, 32, 32, rgb(120, 80, 40));
    c.line(2, 2, 30, 30, 2.5f, rgb(150, 100, 50));
    return c.png();
}

// ---- the farm's objects ----

constexpr Region kWoodSkin{0, 0, 32, 32}, kHaySkin{32, 0, 64, 32};

// The pen: a fence of posts and two rails round a hay bed.
std::string fenceMesh() {
    MeshBuilder m(64, 32);
    const float hx = 110, hy = 70;
    m.box({-hx + 6, -hy + 6, 0}, {hx - 6, hy - 6, 3}, kHaySkin);
    for (float x = -hx; x <= hx + 0.1f; x += 27.5f) {
        m.box({x - 3, -hy - 3, 0}, {x + 3, -hy + 3, 30}, kWoodSkin);
        m.box({x - 3, hy - 3, 0}, {x + 3, hy + 3, 30}, kWoodSkin);
    }
    for (float y = -hy + 35; y < hy; y += 35) {
        m.box({-hx - 3, y - 3, 0}, {-hx + 3, y + 3, 30}, kWoodSkin);
        m.box({hx - 3, y - 3, 0}, {hx + 3, y + 3, 30}, kWoodSkin);
    }
    for (float z : {12.0f, 24.0f}) {
        m.box({-hx, -hy - 1.5f, z - 2.5f}, {hx, -hy + 1.5f, z + 2.5f}, kWoodSkin);
        m.box({-hx, hy - 1.5f, z - 2.5f}, {hx, hy + 1.5f, z + 2.5f}, kWoodSkin);
        m.box({-hx - 1.5f, -hy, z - 2.5f}, {-hx + 1.5f, hy, z + 2.5f}, kWoodSkin);
        m.box({hx - 1.5f, -hy, z - 2.5f}, {hx + 1.5f, hy, z + 2.5f}, kWoodSkin);
    }
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string troughMesh() {
    MeshBuilder m(64, 32);
    m.box({-34, -14, 0}, {34, 14, 14}, kWoodSkin);
    m.box({-30, -10, 14}, {30, 10, 15}, kHaySkin);
    return m.write(2, [](int, int) { return Pose{}; });
}

// Wood on the left half, hay on the right.
std::string woodAndHaySkin(uint32_t wood) {
    Canvas c(64, 32, wood);
    for (int y = 3; y < 32; y += 8) c.rect(0, static_cast<float>(y), 32, static_cast<float>(y + 1), shade(wood, 0.75f));
    c.rect(32, 0, 64, 32, rgb(214, 190, 90));
    for (int i = 0; i < 14; ++i) {
        const float x = 33.0f + (i * 7) % 30, y = 2.0f + (i * 11) % 28;
        c.line(x, y, x + 5, y + 2, 1.0f, rgb(180, 150, 60));
    }
    return c.png();
}

constexpr Region kTrunk{0, 0, 16, 32}, kLeaves{16, 0, 64, 32};

std::string treeMesh() {
    MeshBuilder m(64, 32);
    m.box({-5, -5, 0}, {5, 5, 42}, kTrunk);
    m.blob({0, 0, 62}, 30, 30, 28, kLeaves, 0.12f);
    m.blob({8, -6, 82}, 18, 18, 16, kLeaves, 0.1f);
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string treeSkin(uint32_t leaves) {
    Canvas c(64, 32, rgb(120, 80, 44));
    for (int x = 2; x < 16; x += 5) c.rect(static_cast<float>(x), 0, static_cast<float>(x + 1), 32, rgb(90, 60, 30));
    c.rect(16, 0, 64, 32, leaves);
    for (int i = 0; i < 30; ++i)
        c.circle(17.0f + (i * 13) % 46, 1.0f + (i * 7) % 30, 2.5f, i % 2 ? shade(leaves, 1.25f) : shade(leaves, 0.8f));
    return c.png();
}

std::string billboardMesh() {
    MeshBuilder m(32, 32);
    m.upright(20.0f, {0, 0, 32, 32});
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string eggMesh() {
    MeshBuilder m(16, 16);
    m.blob({0, 0, 7}, 5.5f, 5.5f, 7, {0, 0, 16, 16});
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string nestMesh() {
    MeshBuilder m(16, 16);
    m.blob({0, 0, 2}, 22, 22, 5, {0, 0, 16, 16}, 0.08f);
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string flatSkin(uint32_t colour, uint32_t speckle) {
    Canvas c(16, 16, colour);
    for (int i = 0; i < 10; ++i) c.rect(static_cast<float>((i * 5) % 16), static_cast<float>((i * 7) % 16),
                                        static_cast<float>((i * 5) % 16 + 1), static_cast<float>((i * 7) % 16 + 1), speckle);
    return c.png();
}

std::string groundMesh() {
    MeshBuilder m(128, 128);
    m.floor(4000.0f, {0, 0, 128, 128}, 25);
    return m.still();
}

// Meadow grass: a green field with darker tufts and a few flowers.
std::string grassSkin() {
    Canvas c(128, 128, rgb(104, 168, 72));
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 40; ++i)
        c.circle(static_cast<float>(next() % 128), static_cast<float>(next() % 128), 6.0f + next() % 8,
                 rgb(90, 150, 60, 90));
    for (int i = 0; i < 500; ++i) {
        const float x = static_cast<float>(next() % 128), y = static_cast<float>(next() % 128);
        c.line(x, y, x + 1.0f, y - 3.0f, 1.0f, i % 3 ? rgb(70, 130, 50) : rgb(140, 200, 90));
    }
    for (int i = 0; i < 6; ++i)
        c.circle(static_cast<float>(next() % 128), static_cast<float>(next() % 128), 1.5f,
                 i % 2 ? rgb(250, 250, 250) : rgb(250, 220, 60));
    return c.png();
}

std::string skyMesh() {
    MeshBuilder m(128, 128);
    m.innerTube(2300.0f, -40.0f, 1500.0f, {0, 0, 128, 128}, 32, 4);
    return m.still();
}

// Blue above, pale at the horizon, distant hills along the bottom.
std::string skySkin() {
    Canvas c(128, 128);
    c.fillShape(0, 0, 128, 128, [](float, float) { return true; },
                [](int, int y) { return mix(rgb(96, 160, 230), rgb(210, 232, 248), std::min(1.0f, y / 100.0f)); });
    c.ellipse(30, 60, 14, 4, rgb(255, 255, 255, 200));
    c.ellipse(90, 45, 18, 5, rgb(255, 255, 255, 190));
    c.fillShape(0, 90, 128, 128, [](float x, float y) { return y > 112 - 8 * std::sin(x / 128 * 2 * kPi * 2); },
                rgb(120, 170, 110));
    c.fillShape(0, 100, 128, 128, [](float x, float y) { return y > 118 - 5 * std::sin(x / 128 * 2 * kPi * 3 + 1); },
                rgb(96, 150, 80));
    return c.png();
}

GoodsKind kindOf(const DemoCatalog::Goods& g) {
    switch (g.goodsType) {
    case kGoodsAnimal: return GoodsKind::Animal;
    case kGoodsHerbage: return g.useKind != 0 ? GoodsKind::Props : GoodsKind::Herbage;
    case kGoodsOrnament: return GoodsKind::Ornament;
    case kGoodsLookumProduct: return GoodsKind::Product;
    default: return g.goodsId == DemoCatalog::kPresentGoods || g.goodsId == DemoCatalog::kMagicBoxGoods
                        ? GoodsKind::Present
                        : GoodsKind::Props;
    }
}

// Words the picture's motif is chosen by, for goods whose picture name says
// nothing of what they are.
std::string motifOf(const DemoCatalog::Goods& g) {
    switch (g.goodsId) {
    case DemoCatalog::kGrassGoods: return "grass_";
    case DemoCatalog::kHerbageGoods: return "herb_";
    case DemoCatalog::kMagicBoxGoods: return "magic_";
    default: return "";
    }
}

IniModel* modelOf(IniConfig& c, int id) {
    for (IniModel& m : c.models)
        if (m.id == id) return &m;
    return nullptr;
}

}  // namespace

std::vector<PackFile> modelPackFiles() {
    // The talk bubble and the label keep their plain mesh; their texts are
    // drawn over plates of the interface's art.
    std::vector<PackFile> files = textPlates();
    for (PackFile& f : DemoWorld::modelPackFiles())
        if (f.name == "bubble.md2") files.push_back(std::move(f));
    for (const char* sign : {"hungry", "ill", "growing", "grown", "props"})
        files.push_back({std::string("sign_") + sign + ".png", billboardPicture(sign)});
    const std::vector<PackFile> drawn = {
        {"cow.md2", animalMesh()},
        {"cow.png", animalSkin(rgb(250, 250, 246), rgb(40, 36, 34))},
        {"calf.png", animalSkin(rgb(214, 160, 110), rgb(250, 246, 236))},
        {"crate.md2", crateMesh()},
        {"crate.png", crateSkin()},
        {"fence.md2", fenceMesh()},
        {"fence.png", woodAndHaySkin(rgb(176, 120, 66))},
        {"trough.md2", troughMesh()},
        {"trough.png", woodAndHaySkin(rgb(140, 90, 50))},
        {"tree.md2", treeMesh()},
        {"tree.png", treeSkin(rgb(70, 150, 60))},
        {"tree2.png", treeSkin(rgb(120, 170, 50))},
        {"sign.md2", billboardMesh()},
        {"egg.md2", eggMesh()},
        {"egg.png", flatSkin(rgb(250, 236, 210), rgb(230, 200, 160))},
        {"nest.md2", nestMesh()},
        {"nest.png", flatSkin(rgb(190, 150, 80), rgb(150, 110, 50))},
        {"ground.md2", groundMesh()},
        {"grass.png", grassSkin()},
        {"sky.md2", skyMesh()},
        {"sky.png", skySkin()},
    };
    files.insert(files.end(), drawn.begin(), drawn.end());
    return files;
}

std::string withSky(std::string scene) {
    // Two unused words, the count, two unused words, the body's length; then
    // 36-byte records: id, model, position and rotation (x, y, z, w).
    constexpr std::size_t kCountAt = 8, kLengthAt = 20;
    constexpr int32_t kRecordSize = 36;
    if (scene.size() < 24) return scene;
    const int32_t count = FileWriters::readInt32(scene, kCountAt);
    std::string record;
    auto put = [&record](uint32_t v) {
        for (int i = 0; i < 4; ++i) record += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto putFloat = [&put](float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        put(bits);
    };
    put(static_cast<uint32_t>(count + 1));
    put(static_cast<uint32_t>(kSkyModel));
    for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) putFloat(f);
    FileWriters::patchInt32(scene, kCountAt, count + 1);
    FileWriters::patchInt32(scene, kLengthAt, (count + 1) * kRecordSize);
    return scene + record;
}

PackFile terrainFile() {
    // The shadow under the farm's objects: soft and dark, clear at its rim.
    Canvas c(64, 64);
    c.fillShape(0, 0, 64, 64, [](float, float) { return true; }, [](int x, int y) {
        const float d = std::sqrt((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f)) / 32.0f;
        return rgb(0, 0, 0, static_cast<int>(std::max(0.0f, 1.0f - d) * 150));
    });
    return {"ground.png", c.png()};
}

std::vector<PackFile> dressConfig(IniConfig& c) {
    auto point = [&c](int id, const char* mesh, const char* texture) {
        if (IniModel* m = modelOf(c, id)) {
            m->mesh = mesh;
            m->texture = texture;
        }
    };
    point(Model::kAnimal, "cow.md2", "cow.png");
    point(Model::kAnimalBox, "crate.md2", "crate.png");
    for (int id : {static_cast<int>(Model::kPen), FarmLife::kPenModelLow, FarmLife::kPenModelMiddle, FarmLife::kPenModelHigh})
        point(id, "fence.md2", "fence.png");
    point(Model::kTrough, "trough.md2", "trough.png");
    point(Model::kProduct, "egg.md2", "egg.png");
    point(Model::kBirthSite, "nest.md2", "nest.png");
    // The signs over the animals, and a prop used on one.
    point(Model::kProps, "sign.md2", "sign_props.png");
    const struct {
        int type;
        const char* texture;
    } signs[] = {{FarmLife::kBillBoardHungry, "sign_hungry.png"}, {FarmLife::kBillBoardIll, "sign_ill.png"},
                 {FarmLife::kBillBoardStage3, "sign_growing.png"}, {FarmLife::kBillBoardStage5, "sign_grown.png"}};
    for (const auto& sign : signs) point(FarmLife::kBillBoardModelBase + sign.type, "sign.md2", sign.texture);
    // The terrain picture is a soft shadow now: the trough casts one.
    if (IniModel* trough = modelOf(c, Model::kTrough)) trough->renderFlags = 0x41;
    // The calf: the grown animal's mesh, smaller and brown, for the first stage.
    if (const IniModel* grown = modelOf(c, Model::kAnimal)) {
        IniModel calf = *grown;
        calf.id = kCalfModel;
        calf.texture = "calf.png";
        calf.scale = {0.6f, 0.6f, 0.6f};
        c.models.push_back(calf);
        for (FileWriters::IniAnimalModel& a : c.animalModels)
            if (a.growType == 1 && a.modelId == Model::kAnimal) a.modelId = kCalfModel;
    }
    // The sky, drawn still like the ground.
    if (const IniModel* ground = modelOf(c, Model::kGround)) {
        IniModel sky = *ground;
        sky.id = kSkyModel;
        sky.mesh = "sky.md2";
        sky.texture = "sky.png";
        c.models.push_back(sky);
    }
    // Every animal model idles and walks.
    c.frames.erase(std::remove_if(c.frames.begin(), c.frames.end(), [&c](const FileWriters::IniFrames& f) {
                       const IniModel* m = modelOf(c, f.modelId);
                       return m && m->kind == DemoWorld::kAnimalKind;
                   }),
                   c.frames.end());
    for (const IniModel& m : c.models) {
        if (m.kind != DemoWorld::kAnimalKind) continue;
        FileWriters::IniFrames frames;
        frames.modelId = m.id;
        frames.actions[0] = {1, kIdleFirst, kIdleLast};
        frames.actions[1] = {1, kWalkFirst, kWalkLast};
        frames.actions[2] = {1, kIdleFirst, kIdleLast};
        frames.actions[3] = {1, kWalkFirst, kWalkLast};
        c.frames.push_back(frames);
    }

    // The goods' pictures, one per picture name, in their own pack; what
    // each shows follows the catalogue's type and picture name.
    std::map<std::string, std::string> pictures;
    auto dress = [&](std::string& dir, const std::string& file, int32_t goodsId) {
        dir = kGoodsPack;
        if (pictures.count(file)) return;
        const DemoCatalog::Goods* goods = DemoCatalog::findGoods(static_cast<uint32_t>(goodsId));
        GoodsKind kind = goods ? kindOf(*goods) : GoodsKind::Props;
        if (!goods && DemoCatalog::findThemePart(static_cast<uint32_t>(goodsId))) kind = GoodsKind::Theme;
        pictures[file] = goodsPicture(kind, (goods ? motifOf(*goods) : "") + file);
    };
    for (FileWriters::IniGoods& g : c.goodsAnimals) dress(g.picDir, g.picFile, g.goodsId);
    for (FileWriters::IniGoods& g : c.goodsProps) dress(g.picDir, g.picFile, g.goodsId);
    for (FileWriters::IniGoods& g : c.goodsOrnaments) dress(g.picDir, g.picFile, g.goodsId);
    for (FileWriters::IniStorageIcon& i : c.storageIcons) dress(i.picDir, i.picFile, i.goodsId);
    std::vector<PackFile> files;
    for (auto& kv : pictures) files.push_back({kv.first, kv.second});
    return files;
}

}  // namespace DemoArt
