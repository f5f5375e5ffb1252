// The skinned window frame without a window: the nine pieces' places and
// painting, the caption, title and account rectangles, the outline rows,
// the caption drag, double-click maximise with its flag, the commands
// of the caption buttons, and the login panel's form of the frame.
#include <gtest/gtest.h>

#include "app/ui/window_frame.h"
#include "tests/app/ui/skin_fixture.h"

using Skin::SkinRect;

namespace {

// Piece sizes as the frame's art has them; colour 0xFF0000nn for piece nn.
Skin::SkinImage framePiece(int id) {
    struct Size {
        int id, w, h;
    } sizes[] = {{210, 32, 28}, {211, 8, 28}, {212, 11, 28}, {213, 2, 5}, {214, 5, 5},
                 {215, 2, 5},   {216, 2, 2},  {217, 2, 2},   {129, 2, 2}, {128, 16, 16}};
    for (const Size& s : sizes)
        if (s.id == id) {
            Skin::SkinImage image(s.w, s.h, 0xFF000000u | static_cast<uint32_t>(id));
            // The top edge has one transparent pixel: the background shows there.
            if (id == 211) image.setPixel(0, 0, 0x00000000u);
            return image;
        }
    if (id >= 425 && id <= 433) return Skin::SkinImage(26, 32, 0xFF000000u | static_cast<uint32_t>(id));
    return Skin::SkinImage();
}
Skin::SkinImage buttonsOnly(int id) { return id >= 425 && id <= 433 ? framePiece(id) : Skin::SkinImage(); }
Skin::SkinImage nothing(int) { return Skin::SkinImage(); }

class WindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Skin::setResourceLoader(framePiece);
        FrameOps ops;
        ops.minimise = [this] { calls.push_back("minimise"); };
        ops.setMaximised = [this](bool on) {
            calls.push_back(on ? "maximise" : "restore");
            windowMaximised = on;
        };
        ops.isMaximised = [this] { return windowMaximised; };
        ops.close = [this] { calls.push_back("close"); };
        ops.beginDrag = [this](int x, int y) { calls.push_back("drag " + std::to_string(x) + "," + std::to_string(y)); };
        ops.dragMove = [this] { calls.push_back("move"); };
        ops.endDrag = [this] { calls.push_back("drop"); };
        ops.setRegion = [this](const std::vector<SkinRect>& rows) { region = rows; };
        frame = std::make_unique<SkinWindowFrame>(SkinWindowFrame::kGameWindow, ops);
        frame->LoadFrameSkin();
        frame->RebuildBackBuffer(800, 505);
    }
    void TearDown() override { Skin::setResourceLoader(nullptr); }

    std::unique_ptr<SkinWindowFrame> frame;
    std::vector<std::string> calls;
    std::vector<SkinRect> region;
    bool windowMaximised = false;
};

}  // namespace

TEST_F(WindowFrameTest, NinePiecesInTheirPlaces) {
    std::array<Skin::SkinImage, 9> pieces;
    for (std::size_t i = 0; i < 9; ++i) pieces[i] = framePiece(SkinWindowFrame::kPieceIds[i]);
    const auto r = SkinWindowFrame::pieceRects(800, 505, pieces);
    const SkinRect expected[9] = {
        {0, 0, 32, 28},    {32, 0, 789, 28},   {789, 0, 800, 28},  {0, 28, 2, 503},   {2, 28, 798, 503},
        {798, 28, 800, 503}, {0, 503, 2, 505}, {2, 503, 798, 505}, {798, 503, 800, 505},
    };
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r[static_cast<std::size_t>(i)], expected[i]) << i;

    // Painted: each piece's colour in its place, the background colour behind
    // a transparent pixel of the tiled top edge (tiled from the origin).
    const Skin::DialogBackBuffer& buffer = frame->backBuffer();
    struct Probe {
        int x, y;
        uint32_t colour;
    } probes[] = {{5, 5, 0xFF0000D2u},   {400, 10, 0xFF0000D3u}, {795, 5, 0xFF0000D4u}, {0, 100, 0xFF0000D5u},
                  {400, 300, 0xFF0000D6u}, {799, 100, 0xFF0000D7u}, {0, 504, 0xFF0000D8u}, {400, 504, 0xFF0000D9u},
                  {799, 504, 0xFF000081u}, {40, 0, 0xFFE2E2E2u},  {41, 0, 0xFF0000D3u}};
    for (const Probe& p : probes) EXPECT_EQ(buffer.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(WindowFrameTest, CaptionTitleAnchorAndAccountRectangles) {
    EXPECT_EQ(frame->captionRect(), SkinRect(0, 0, 800, 28));
    EXPECT_EQ(frame->titleRect(), SkinRect(22, 5, 80, 23));
    EXPECT_EQ(frame->accountRect(), SkinRect(80, 5, 400, 23));
    EXPECT_EQ(frame->anchorX(), 800 - 3 * 26);
    EXPECT_EQ(frame->captionButtons().strip(), SkinRect(722, 0, 800, 32));
    frame->RebuildBackBuffer(1024, 740);
    EXPECT_EQ(frame->captionButtons().strip(), SkinRect(946, 0, 1024, 32));

    // Without the top edge: the strip's height; without buttons too: the system's.
    Skin::setResourceLoader(buttonsOnly);
    SkinWindowFrame bare(SkinWindowFrame::kLoginPanel, FrameOps{});
    bare.LoadFrameSkin();
    bare.RebuildBackBuffer(800, 505);
    EXPECT_EQ(bare.captionRect(), SkinRect(0, 0, 800, 32));
    EXPECT_EQ(bare.captionButtons().count(), 2);
    // And the frame stays unpainted.
    EXPECT_EQ(bare.backBuffer().pixel(400, 10), 0u);
    Skin::setResourceLoader(nothing);
    SkinWindowFrame none(SkinWindowFrame::kLoginPanel, FrameOps{});
    none.LoadFrameSkin();
    none.RebuildBackBuffer(800, 505);
    EXPECT_EQ(none.captionRect(), SkinRect(0, 0, 800, SkinWindowFrame::kSystemCaptionHeight));
}

// A title wider than its rectangle is not cut: the rectangle grows to hold
// it, and the account follows it; a short one keeps the rectangle.
TEST_F(WindowFrameTest, TheTitleRectangleHoldsTheWholeTitle) {
    SkinTest::Fonts fonts;
    frame->setTitle("Zo");
    EXPECT_EQ(frame->titleRect(), SkinRect(22, 5, 80, 23));
    frame->setTitle("Zorvo\xc4\xc1\xb3\xa1");  // 5 x 8 + 2 x 16 wide
    EXPECT_EQ(frame->titleRect(), SkinRect(22, 5, 22 + 72, 23));
    EXPECT_EQ(frame->accountRect(), SkinRect(94, 5, 400, 23));
    frame->setAccount("me");
    const Skin::DialogBackBuffer& s = frame->surface(frame->innerRect(25));
    // The last character drawn (its cell's top-left ink), no "..." in its
    // place, and the account after it.
    EXPECT_EQ(s.pixel(78, 6), 0xFF000000u);
    EXPECT_EQ(s.pixel(94, 6), 0xFF0000FFu);
    frame->RebuildBackBuffer(1024, 740);
    EXPECT_EQ(frame->titleRect(), SkinRect(22, 5, 94, 23));
}

TEST_F(WindowFrameTest, OutlineCutsThreePixelsAtEachTopCornerAtAnySize) {
    for (int size : {0, 1}) {
        const int W = size ? 1024 : 800, H = size ? 740 : 505;
        frame->RebuildBackBuffer(W, H);
        const std::vector<SkinRect> expected = {
            {3, 0, W - 3, 1}, {2, 1, W - 2, 2}, {1, 2, W - 1, 3}, {0, 3, W, H}};
        EXPECT_EQ(region, expected) << W;
    }
    EXPECT_TRUE(SkinWindowFrame::regionRows(0, 10).empty());
}

TEST_F(WindowFrameTest, CaptionDragButNotBelowItNorOnAButton) {
    frame->lButtonDown(300, 10, 0);
    frame->mouseMove(350, 12);
    frame->lButtonUp(350, 12);
    EXPECT_EQ(calls, (std::vector<std::string>{"drag 300,10", "move", "drop"}));
    calls.clear();
    frame->lButtonDown(300, 40, 5000);
    frame->lButtonUp(300, 40);
    frame->lButtonDown(735, 10, 10000);  // the minimise button
    frame->lButtonUp(735, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"minimise"}));
}

TEST_F(WindowFrameTest, DoubleClickRestoresFirstThenMaximisesByTheFlag) {
    EXPECT_TRUE(frame->maximisedFlag());
    const std::vector<std::string> expected[] = {{"restore"}, {"maximise"}, {"restore"}};
    int64_t t = 0;
    for (const auto& e : expected) {
        calls.clear();
        frame->lButtonDown(300, 10, t);
        frame->lButtonUp(300, 10);
        frame->lButtonDown(300, 10, t + 200);
        frame->lButtonUp(300, 10);
        std::vector<std::string> toggles;
        for (const std::string& c : calls)
            if (c == "restore" || c == "maximise") toggles.push_back(c);
        EXPECT_EQ(toggles, e) << t;
        t += 5000;
    }
    EXPECT_FALSE(frame->maximisedFlag());
    // Two presses far apart in time are two drags.
    calls.clear();
    frame->lButtonDown(300, 10, 50000);
    frame->lButtonUp(300, 10);
    frame->lButtonDown(300, 10, 50600);
    frame->lButtonUp(300, 10);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "drag 300,10"), 2);
}

TEST_F(WindowFrameTest, CaptionButtonCommands) {
    frame->command(kCaptionMaximise);
    frame->command(kCaptionMaximise);
    frame->command(kCaptionMinimise);
    frame->command(kCaptionClose);
    EXPECT_EQ(calls, (std::vector<std::string>{"maximise", "restore", "minimise", "close"}));
    // A release over close, wherever the press began.
    calls.clear();
    frame->lButtonDown(300, 40, 0);
    frame->lButtonUp(787, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
}

TEST_F(WindowFrameTest, SurfaceHasButtonsTitleAccountAndAHoleForTheView) {
    SkinTest::Fonts fonts;
    frame->setTitle("Zo");
    frame->setAccount("me");
    const Skin::DialogBackBuffer& s = frame->surface(frame->innerRect(25));
    EXPECT_EQ(s.pixel(735, 10), 0xFF000000u | 431u);
    // Title near the left of its rectangle, centred vertically: top 5 + 1.
    EXPECT_EQ(s.pixel(22, 6), 0xFF000000u);
    EXPECT_EQ(s.pixel(80, 6), 0xFF0000FFu);
    EXPECT_EQ(s.pixel(400, 300), 0u);
    EXPECT_EQ(s.pixel(0, 300), 0xFF0000D5u);
    EXPECT_EQ(s.pixel(400, 504), 0xFF0000D9u);
}

// While the login panel is open the window's frame is the login's: minimise
// and close, the program icon before the title, no double-click; then the
// game window's again, its maximised flag kept.
TEST_F(WindowFrameTest, TheLoginsFormAndBack) {
    SkinTest::Fonts fonts;
    frame->setTitle("Zo");
    const uint32_t icon = 0xFF000000u | 128u;
    EXPECT_NE(frame->surface(frame->innerRect(25)).pixel(12, 12), icon);
    frame->setKind(SkinWindowFrame::kLoginPanel);
    EXPECT_EQ(frame->kind(), SkinWindowFrame::kLoginPanel);
    EXPECT_EQ(frame->captionButtons().count(), 2);
    EXPECT_EQ(frame->captionButtons().strip(), SkinRect(800 - 2 * 26, 0, 800, 32));
    EXPECT_EQ(frame->titleRect(), SkinRect(22, 5, 80, 23));
    const Skin::DialogBackBuffer& s = frame->surface(frame->innerRect(25));
    EXPECT_EQ(s.pixel(5, 5), icon);
    EXPECT_EQ(s.pixel(20, 20), icon);
    EXPECT_NE(s.pixel(21, 12), icon);
    EXPECT_EQ(s.pixel(22, 6), 0xFF000000u);  // the title after it
    // The buttons at their new places: minimise, then close.
    frame->lButtonDown(760, 10, 0);
    frame->lButtonUp(760, 10);
    frame->lButtonDown(790, 10, 5000);
    frame->lButtonUp(790, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"minimise", "close"}));
    // A double-click is two drags.
    calls.clear();
    frame->lButtonDown(300, 10, 10000);
    frame->lButtonUp(300, 10);
    frame->lButtonDown(300, 10, 10200);
    frame->lButtonUp(300, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"drag 300,10", "drop", "drag 300,10", "drop"}));
    EXPECT_TRUE(frame->maximisedFlag());

    frame->setKind(SkinWindowFrame::kGameWindow);
    EXPECT_EQ(frame->captionButtons().count(), 3);
    EXPECT_EQ(frame->captionButtons().strip(), SkinRect(722, 0, 800, 32));
    EXPECT_NE(frame->surface(frame->innerRect(25)).pixel(12, 12), icon);
    calls.clear();
    frame->lButtonDown(761, 10, 20000);
    frame->lButtonUp(761, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"maximise"}));
}

TEST(WindowFrameResources, TheProgramCarriesTheNinePiecesAndTheCaptionButtons) {
    Skin::setResourceLoader(nullptr);
    for (int id : SkinWindowFrame::kPieceIds) EXPECT_TRUE(Skin::loadResourceImage(id).ok()) << id;
    for (int id = 425; id <= 433; ++id) {
        const Skin::SkinImage button = Skin::loadResourceImage(id);
        EXPECT_EQ(button.width(), 26) << id;
        EXPECT_EQ(button.height(), 32) << id;
    }
    EXPECT_FALSE(Skin::loadResourceImage(424).ok());
    SkinWindowFrame frame(SkinWindowFrame::kGameWindow, FrameOps{});
    frame.LoadFrameSkin();
    frame.RebuildBackBuffer(800, 505);
    EXPECT_EQ(frame.captionRect(), SkinRect(0, 0, 800, 28));
    EXPECT_EQ(frame.captionButtons().strip(), SkinRect(722, 0, 800, 32));
}
