// tools/demo_data/mesh_builder.h
// MD2 meshes for the demo's models, built from parts (boxes, squashed
// spheres, tubes, floors, upright squares) whose vertices each frame places
// by the pose of the part's group.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/file_writers/md2_writer.h"

namespace DemoArt {

using FileWriters::Md2Content;
using FileWriters::Md2FrameContent;

constexpr float kMeshPi = 3.14159265f;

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

inline Vec posed(const Vec& p, const Pose& pose) {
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
            const float v = static_cast<float>(j) / stacks, lat = kMeshPi * (v - 0.5f);
            for (int i = 0; i < slices; ++i) {
                const float lon = 2 * kMeshPi * i / slices;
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
            const float a = 2 * kMeshPi * i / slices;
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

    // An upright rectangle (x across, z up) for the billboards, wound as
    // the farm's flat billboards are, the region's top at the top.
    void upright(float width, float height, const Region& region) {
        const int base = static_cast<int>(mPoints.size());
        const float h = width / 2;
        for (const Vec& p : {Vec{-h, 0, 0}, Vec{h, 0, 0}, Vec{-h, 0, height}, Vec{h, 0, height}}) {
            mPoints.push_back(p);
            mGroups.push_back(0);
        }
        const uint16_t low0 = texCoord(region, 0, 1), low1 = texCoord(region, 1, 1), top0 = texCoord(region, 0, 0),
                       top1 = texCoord(region, 1, 0);
        auto u = [](int i) { return static_cast<uint16_t>(i); };
        mContent.triangles.push_back({{{u(base), u(base + 1), u(base + 3)}}, {{low0, low1, top1}}});
        mContent.triangles.push_back({{{u(base), u(base + 3), u(base + 2)}}, {{low0, top1, top0}}});
    }

    void upright(float size, const Region& region) { upright(size, size, region); }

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

}  // namespace DemoArt
