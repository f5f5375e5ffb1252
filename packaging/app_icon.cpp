// zorvo_app_icon: draws the game's menu icon, a red barn on a meadow under
// a sunny sky, into the hicolor icon theme's folders:
//   <folder>/<N>x<N>/apps/<name>.png for each size given.
// Each size is drawn at its own size, not scaled from another, so the small
// ones keep their edges.
// Usage: zorvo_app_icon <folder> <name> <size>...
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/demo_data/art_palette.h"
#include "tools/demo_data/canvas.h"
#include "tools/demo_data/pictograms.h"

namespace {

using DemoArt::rgb;

DemoArt::Canvas drawIcon(int size) {
    const float s = static_cast<float>(size);
    DemoArt::Canvas c(size, size);
    // A rounded tile with a small margin, as the theme's other icons have.
    const float m = s * 0.04f, r = s * 0.2f;
    c.roundRectGradient(m, m, s - m, s - m, r, rgb(120, 190, 245), rgb(205, 232, 250));
    const float horizon = s * 0.62f;
    auto inTile = [=](float x, float y) {
        if (x < m || x >= s - m || y < m || y >= s - m) return false;
        const float cx = x < m + r ? m + r : (x > s - m - r ? s - m - r : x);
        const float cy = y < m + r ? m + r : (y > s - m - r ? s - m - r : y);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    // A gentle hill from side to side.
    c.fillShape(0, horizon - s * 0.08f, s, s,
                [=](float x, float y) {
                    const float d = (x - s * 0.5f) / s;
                    return inTile(x, y) && y >= horizon - s * 0.08f + d * d * s * 0.4f;
                },
                [=](int, int y) { return DemoArt::mix(rgb(110, 190, 70), rgb(60, 140, 50), (y - horizon) / (s - horizon)); });
    c.circle(s * 0.76f, s * 0.25f, s * 0.11f, DemoArt::kGold);
    DemoArt::barn(c, s * 0.44f, s * 0.52f, s * 0.62f);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <name> <size>...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1], name = argv[2];
    mkdir(folder.c_str(), 0755);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "zorvo_app_icon: no icon of %s pixels\n", argv[i]);
            return 2;
        }
        std::string path = folder + "/" + std::to_string(size) + "x" + std::to_string(size);
        mkdir(path.c_str(), 0755);
        path += "/apps";
        mkdir(path.c_str(), 0755);
        path += "/" + name + ".png";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << drawIcon(size).png();
        if (!out.flush()) {
            std::fprintf(stderr, "zorvo_app_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
