// app/ui/canvas_views.h
// Pictures of the program's panels and frame shown through the engine's
// widget toolkit: each picture becomes the texture of a view under a view
// root of its own (none of the game's views or ids), uploaded again only
// when its generation changes, and drawn with its own projection over
// whatever the frame drew before.
// Window thread, with the GL context current for draw and clear.
#pragma once

#include <map>
#include <memory>

#include "app/ui/skin_image.h"

namespace Korrin {
class G_View;
class G_ViewRoot;
}  // namespace Korrin

class CanvasViews {
public:
    CanvasViews();
    ~CanvasViews();
    CanvasViews(const CanvasViews&) = delete;
    CanvasViews& operator=(const CanvasViews&) = delete;

    // Shows the picture for `key` at (x, y) (top-left, y down) this frame,
    // above everything placed before it in the frame.
    void place(const void* key, const Skin::SkinImage& picture, unsigned int generation, int x, int y);
    // The same for the `part` of the picture only (picture coordinates,
    // clipped to it), shown with its top-left at (x, y); an empty part shows
    // nothing.
    void placePart(const void* key, const Skin::SkinImage& picture, const Skin::SkinRect& part,
                   unsigned int generation, int x, int y);
    // Draws this frame's pictures into a width x height area of the current
    // viewport; pictures not placed since the last draw are dropped first.
    void draw(int width, int height, double elapsed);
    // Drops every picture.
    void clear();
    bool empty() const { return mEntries.empty(); }

private:
    struct Entry;
    void drop(Entry& entry);

    std::unique_ptr<Korrin::G_ViewRoot> mRoot;
    std::map<const void*, std::unique_ptr<Entry>> mEntries;
};
