// Skin paths, fitted placement, the grey copy, PNG loading and the canvas
// operations the panels paint with.
#include <gtest/gtest.h>

#include "app/ui/dialog_back_buffer.h"
#include "app/ui/skin_image.h"
#include "app/ui/skin_panel.h"
#include "tests/app/ui/skin_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"

using Skin::SkinRect;

// A path that starts with a slash is appended to the folder as it is, while one that starts with a
// dot gets a joining slash first. Backslashes come out as slashes, but a leading backslash also
// gets the joining slash, hence the double slash in the fourth case. Bare names and the empty path
// come back unchanged, so they stay relative to the working directory.
TEST(SkinPath, ProgramFolderGoesInFrontOfDotAndSlashPaths) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"./UI/panel.png", "/opt/ranch/./UI/panel.png"},
        {"/UI/panel.png", "/opt/ranch/UI/panel.png"},
        {".\\UI\\panel.png", "/opt/ranch/./UI/panel.png"},
        {"\\UI\\x.png", "/opt/ranch//UI/x.png"},
        {"UI/panel.png", "UI/panel.png"},
        {"button.png", "button.png"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Skin::resolveSkinPath(c.path, "/opt/ranch"), c.expected) << c.path;
}

// An image that is too large is scaled by the tighter side and then centred with the same
// rounding. For 300 x 200 in 50 x 50 the width decides: the height becomes 33, the top (50 - 33 +
// 1) / 2 = 9 and the bottom 42. Right and bottom are exclusive edges, so right minus left is the
// drawn width.
TEST(FitRectToImage, FitsLargerAndRounding) {
    struct Case {
        SkinRect target;
        int w, h;
        SkinRect expected;
    } cases[] = {
        // Fits: own size, centred with (room + 1) / 2.
        {{0, 0, 100, 100}, 20, 10, {40, 45, 60, 55}},
        {{0, 0, 100, 100}, 21, 11, {40, 45, 61, 56}},
        {{10, 20, 30, 40}, 20, 20, {10, 20, 30, 40}},
        // Wider than the target: touches left and right, centred vertically.
        {{0, 0, 100, 100}, 200, 50, {0, 38, 100, 63}},
        // Taller: touches top and bottom.
        {{5, 5, 105, 55}, 40, 100, {45, 5, 65, 55}},
        // Both larger, aspect kept on the tighter side.
        {{0, 0, 50, 50}, 300, 200, {0, 9, 50, 42}},
    };
    for (const Case& c : cases) {
        const SkinRect r = Skin::FitRectToImage(c.target, c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " -> " << r.left << "," << r.top << "," << r.right << ","
                                 << r.bottom;
    }
}

// The weights are 0.30, 0.59 and 0.11 for red, green and blue. They add up to 1, so white stays
// 255. The third pixel shows that a fully transparent pixel keeps its colour instead of being
// cleared.
TEST(GreyImage, MatrixOnEveryPixelAlphaKept) {
    Skin::SkinImage source(3, 1);
    source.setPixel(0, 0, Skin::argb(200, 10, 20, 30));  // 3 + 11.8 + 3.3 = 18.1
    source.setPixel(1, 0, Skin::argb(255, 0, 255, 0));   // 150.45
    source.setPixel(2, 0, Skin::argb(0, 255, 255, 255));
    const Skin::SkinImage grey = Skin::greyImage(source);
    ASSERT_TRUE(grey.ok());
    EXPECT_EQ(grey.pixel(0, 0), Skin::argb(200, 18, 18, 18));
    EXPECT_EQ(grey.pixel(1, 0), Skin::argb(255, 150, 150, 150));
    EXPECT_EQ(grey.pixel(2, 0), Skin::argb(0, 255, 255, 255));
    // An empty source gives an empty result, which callers can tell by ok().
    EXPECT_FALSE(Skin::greyImage(Skin::SkinImage()).ok());
}

TEST(LoadSkinImage, PixelsTopRowFirstAndRefusals) {
    TestSupport::TempDir dir;
    // Four different values, so that swapped rows, columns or channels would show. The
    // half-transparent red must come back exactly, not multiplied by its alpha.
    const std::vector<uint32_t> pixels = {0xFF0000FFu, 0x80FF0000u, 0xFF00FF00u, 0x00000000u};
    const std::string good = dir.write("a.png", SkinTest::pngOf(2, 2, pixels));
    const Skin::SkinImage image = Skin::loadSkinImage(good);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.pixel(0, 0), pixels[0]);
    EXPECT_EQ(image.pixel(1, 0), pixels[1]);
    EXPECT_EQ(image.pixel(0, 1), pixels[2]);

    // Colour type 0 has one grey byte a pixel: 0x40 has to spread to all three colour channels
    // with full alpha.
    FileWriters::PngImage grey;
    grey.width = 1;
    grey.height = 1;
    grey.colourType = 0;
    grey.rows = std::string(1, '\x40');
    const Skin::SkinImage g = Skin::loadSkinImage(dir.write("g.png", FileWriters::buildPng(grey)));
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.pixel(0, 0), 0xFF404040u);

    TestSupport::CaptureStdout quiet;
    EXPECT_FALSE(Skin::loadSkinImage(dir.file("missing.png")).ok());
    const std::string bytes = SkinTest::pngOf(2, 2, pixels);
    // Half of a valid file: the start is well formed, so the loader has to notice the missing
    // rest.
    EXPECT_FALSE(Skin::loadSkinImage(dir.write("cut.png", bytes.substr(0, bytes.size() / 2))).ok());
    EXPECT_FALSE(Skin::loadSkinImage("").ok());
}

TEST(DialogBackBuffer, StretchBlendAndFitted) {
    Skin::DialogBackBuffer canvas(8, 8, 0xFF000000u);
    Skin::SkinImage two(2, 1);
    two.setPixel(0, 0, 0xFFFF0000u);
    two.setPixel(1, 0, 0x800000FFu);
    // Each source pixel covers a 2 x 2 block: red in columns 0 and 1, blue in 2 and 3. Column 4 is
    // the exclusive right edge and keeps the canvas colour.
    canvas.DrawImageStretched(two, SkinRect(0, 0, 4, 2));
    EXPECT_EQ(canvas.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.pixel(1, 1), 0xFFFF0000u);
    // Half-transparent blue over black.
    EXPECT_EQ(canvas.pixel(2, 0), Skin::argb(255, 0, 0, 128));
    EXPECT_EQ(canvas.pixel(4, 0), 0xFF000000u);

    // A 2 x 1 image fitted into 8 x 8 keeps its size, centred.
    Skin::DialogBackBuffer fitted(8, 8, 0);
    // The corners are given in reverse and must act like (0, 0, 8, 8). The image then starts at x
    // = (8 - 2 + 1) / 2 = 3 and y = (8 - 1 + 1) / 2 = 4.
    fitted.DrawImageFitted(two, SkinRect(8, 8, 0, 0));
    EXPECT_EQ(fitted.pixel(3, 4), 0xFFFF0000u);
    EXPECT_EQ(fitted.pixel(2, 4), 0u);
    const unsigned int before = fitted.generation();
    // A target of no width draws nothing and must leave the generation count alone.
    fitted.DrawImageFitted(two, SkinRect(3, 3, 3, 9));
    EXPECT_EQ(fitted.generation(), before);
}

TEST(DialogBackBuffer, RoundedCornersOfANineByNineEllipse) {
    Skin::DialogBackBuffer canvas(40, 30, 0xFFFFFFFFu);
    canvas.cutRoundedCorners(9, 9);
    struct Case {
        int x, y;
        bool inside;
    } corner[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}, {2, 0, true}, {4, 0, true}, {0, 4, true}};
    // Cut pixels become 0, which no pixel of the white canvas was before, so a non-zero value
    // means inside.
    for (const Case& c : corner) {
        // The same at all four corners.
        const int xs[2] = {c.x, 39 - c.x};
        // Mirrored on the last column and row, 39 and 29.
        const int ys[2] = {c.y, 29 - c.y};
        for (int x : xs)
            for (int y : ys) EXPECT_EQ(canvas.pixel(x, y) != 0, c.inside) << x << "," << y;
    }
    EXPECT_EQ(canvas.pixel(20, 15), 0xFFFFFFFFu);
}

TEST(DialogBackBuffer, FramePiecesOverTheBackgroundColourTiledFromTheOrigin) {
    Skin::SkinImage piece(2, 1);
    piece.setPixel(0, 0, 0xFF0000FFu);
    piece.setPixel(1, 0, 0x00000000u);
    Skin::DialogBackBuffer canvas(8, 2, 0xFF123456u);
    // The tile is picked by the canvas column, not by the distance from the rectangle's left edge;
    // counted from that edge, column 3 would be blue. The background colour is passed without
    // alpha yet lands opaque.
    canvas.copyImageTiled(piece, SkinRect(3, 0, 7, 2), 0x00E2E2E2u);
    EXPECT_EQ(canvas.pixel(2, 0), 0xFF123456u);
    // Column 3 is odd: the transparent pixel, showing the background colour.
    EXPECT_EQ(canvas.pixel(3, 0), 0xFFE2E2E2u);
    EXPECT_EQ(canvas.pixel(4, 1), 0xFF0000FFu);
    EXPECT_EQ(canvas.pixel(7, 0), 0xFF123456u);
}

TEST(SkinPanelBuffer, ZeroSizeGetsNoPictureAndStillHandlesInput) {
    SkinTest::ProgramDir skins;
    // One zero side is enough to leave the buffer empty, so both orders are tried.
    for (const auto& size : {std::pair<int, int>{0, 40}, std::pair<int, int>{40, 0}}) {
        SkinPanel panel;
        panel.setupSkin(size.first, size.second, skins.path());
        EXPECT_TRUE(panel.backBuffer().empty());
        panel.drawImageFile(SkinRect(0, 0, 10, 10), "./UI/panel.png", skins.path());
        panel.mouseMove(5, 5);
        panel.mouseDown(5, 5, 0);
        panel.mouseUp(5, 5);
        panel.keyDown(kKeyReturn);
        EXPECT_TRUE(panel.surface().empty());
    }
}

TEST(SkinPanelBuffer, PictureFilesDrawnBesideTheProgram) {
    SkinTest::ProgramDir skins;
    SkinPanel panel;
    panel.setupSkin(40, 30, skins.path());
    panel.drawImageFile(SkinRect(10, 10, 20, 20), "./UI/button.png", skins.path());
    EXPECT_EQ(panel.surface().pixel(15, 15), SkinTest::kButtonColour);
    // Outside the button's rectangle the panel's own skin still shows.
    EXPECT_EQ(panel.surface().pixel(25, 15), SkinTest::kPanelColour);
    // Fitted: a 6 x 4 picture in a 30 x 30 square keeps its size, centred.
    Skin::DialogBackBuffer canvas(30, 30, 0);
    // No folder is passed here; the fixture keeps the working directory beside the skins. The
    // picture starts at x = (30 - 6 + 1) / 2 = 12 and y = (30 - 4 + 1) / 2 = 13, so column 11
    // stays untouched.
    Skin::DrawImageFile(canvas, "./UI/button.png", SkinRect(0, 0, 30, 30));
    EXPECT_EQ(canvas.pixel(12, 13), SkinTest::kButtonColour);
    EXPECT_EQ(canvas.pixel(11, 13), 0u);
    TestSupport::CaptureStdout quiet;
    // Nothing is compared after this call: the test only needs a missing picture to return
    // normally.
    Skin::DrawImageFile(canvas, "./UI/none.png", SkinRect(0, 0, 30, 30));
}
