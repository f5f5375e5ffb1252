// The panel layer drawn into a real GL context: a notice box asked for by a
// worker thread, a button in each state, a check box and a link, compared
// at key pixels; each frame is also written as a reference PNG into the
// build tree. Also the modal runs: the nested loop on the window thread, the
// quick return while the window closes, and a panel kept after its run.
#include <GL/gl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "app/ui/check_box_ex.h"
#include "app/ui/hyper_link.h"
#include "app/ui/message_box.h"
#include "app/ui/panel_layer.h"
#include "app/ui/skin_button.h"
#include "tests/app/ui/skin_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/wait.h"

using Skin::SkinRect;
using TestSupport::Pixel;

namespace {

constexpr int kW = 800;
constexpr int kH = 480;
const Pixel kBackdrop{0, 0, 64, 255};

Pixel pixelOf(uint32_t argb) {
    return Pixel{Skin::redOf(argb), Skin::greenOf(argb), Skin::blueOf(argb), 255};
}

std::string buildDir() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : ".";
}

// Panels with controls placed for the pictures.
class GalleryPanel : public SkinPanel {
public:
    void onCommand(int id) override { commands.push_back(id); }
    std::vector<int> commands;
};

// A panel whose button ends its run.
class EndingPanel : public GalleryPanel {
public:
    void onCommand(int id) override {
        GalleryPanel::onCommand(id);
        endDialog(id);
    }
};

// A 400 x 200 panel at (x, y) with button `id` at (20, 20)-(100, 44).
PanelLayer::InitFn panelWithButton(SkinPanel& panel, int id, int x, int y) {
    return [&panel, id, x, y](const SkinRect&, const std::string& dir) {
        panel.setupSkin(400, 200, dir);
        panel.moveTo(x, y);
        auto b = std::make_unique<CBtnBF>(id, SkinRect(20, 20, 100, 44));
        b->SetImages("./UI/button.png", "./UI/button_down.png", "./UI/button_down.png", "", "");
        panel.addControl(std::move(b));
    };
}

class PanelLayerGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        layer.attachWindow([this] { return pump(); }, skins.path());
        layer.setViewSize(kW, kH);
    }
    void TearDown() override { layer.detachWindow(); }

    // One turn of a window loop: the layer's frame over a cleared view.
    bool pump() {
        now += 10;
        layer.frame(now);
        glClearColor(0.0f, 0.0f, 64 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer.draw(10.0);
        ++pumps;
        return true;
    }
    // View coordinates (y down) to the frame's.
    Pixel at(int x, int y) const { return gl.pixel(x, kH - 1 - y); }
    void saveReference(const std::string& name) { EXPECT_TRUE(gl.savePng(referenceDir + "/" + name)); }

    std::string referenceDir = buildDir();
    TestSupport::OffscreenGL gl{kW, kH};
    SkinTest::ProgramDir skins;
    SkinTest::Fonts fonts;
    PanelLayer& layer = PanelLayer::instance();
    int64_t now = 100000;
    int pumps = 0;
};

}  // namespace

TEST_F(PanelLayerGL, BoxFromAWorkerAppearsWhileFramesRunAndEnterClosesIt) {
    g_exMessageBoxResult = 0;
    auto box = std::async(std::launch::async, [] { return ExMessageBox("\xCC\xE1\xCA\xBE", "abc"); });
    TestSupport::waitUntil([&] {
        if (!layer.openPanels().empty()) return true;
        pump();
        return false;
    });
    ASSERT_EQ(layer.openPanels().size(), 1u);
    pump();
    saveReference("message_box.png");
    // 192 x 112 centred: (304, 184) to (496, 296).
    EXPECT_TRUE(TestSupport::near(at(400, 200), pixelOf(SkinTest::kPanelColour)));
    EXPECT_TRUE(TestSupport::near(at(304 + 60, 184 + 80), pixelOf(SkinTest::kButtonColour)));
    // The rounded corner lets the view show through; outside the box too.
    EXPECT_TRUE(TestSupport::near(at(304, 184), kBackdrop));
    EXPECT_TRUE(TestSupport::near(at(300, 200), kBackdrop));
    // The first glyph of the text, black, at the text's top-left cell.
    EXPECT_TRUE(TestSupport::near(at(304 + 15, 184 + 29), Pixel{0, 0, 0, 255}));
    EXPECT_EQ(box.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    EXPECT_TRUE(layer.keyDown(kKeyReturn));
    TestSupport::waitUntil([&] {
        if (box.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) return true;
        pump();
        return false;
    });
    ASSERT_EQ(box.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    EXPECT_EQ(box.get(), 1);
    pump();
    EXPECT_TRUE(TestSupport::near(at(400, 200), kBackdrop));
    EXPECT_FALSE(layer.active());
}

TEST_F(PanelLayerGL, ButtonsInEachStateCheckBoxAndLink) {
    GalleryPanel panel;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        layer.runModal(panel, [&](const SkinRect&, const std::string& dir) {
            panel.setupSkin(400, 200, dir);
            panel.moveTo(100, 100);
            for (int i = 0; i < 4; ++i) {
                auto b = std::make_unique<CBtnBF>(10 + i, SkinRect(20 + 90 * i, 20, 100 + 90 * i, 44));
                b->SetImages("./UI/button.png", "./UI/button_down.png", "./UI/button_down.png", "", "");
                panel.addControl(std::move(b));
            }
            auto check = std::make_unique<CheckBoxEx>(30, SkinRect(20, 80, 120, 102));
            check->loadStrip();
            check->setWindowText("ab");
            panel.addControl(std::move(check))->setVisible(true);
            auto link = std::make_unique<CXHyperLink>(40, SkinRect(20, 140, 20, 140));
            link->SetURL("http://x/");
            link->attach();
            panel.addControl(std::move(link));
        });
        done = true;
    });
    TestSupport::waitUntil([&] {
        if (!layer.openPanels().empty()) return true;
        pump();
        return false;
    });
    ASSERT_EQ(layer.openPanels().size(), 1u);
    // Button 11 hovered, 12 pressed, 13 disabled; the link hovered last.
    panel.control(13)->setEnabled(false);
    layer.mouseMove(100 + 140, 100 + 30);
    layer.mouseDown(100 + 230, 100 + 30, now);
    pump();
    saveReference("buttons_pressed.png");
    const uint32_t g = SkinTest::kButtonColour;
    const int grey = static_cast<int>(0.3 * Skin::redOf(g) + 0.59 * Skin::greenOf(g) + 0.11 * Skin::blueOf(g) + 0.5);
    EXPECT_TRUE(TestSupport::near(at(120, 120), pixelOf(SkinTest::kButtonColour)));      // normal
    EXPECT_TRUE(TestSupport::near(at(210, 120), pixelOf(SkinTest::kButtonDownColour)));  // hover picture
    // Pressed: one pixel right and down.
    EXPECT_TRUE(TestSupport::near(at(300, 120), pixelOf(SkinTest::kPanelColour)));
    EXPECT_TRUE(TestSupport::near(at(301, 121), pixelOf(SkinTest::kButtonDownColour)));
    EXPECT_TRUE(TestSupport::near(at(390, 120), Pixel{uint8_t(grey), uint8_t(grey), uint8_t(grey), 255}));
    // The check box's first cell and its text's first glyph.
    EXPECT_TRUE(TestSupport::near(at(121, 181), pixelOf(SkinTest::kCheckCells[0])));
    EXPECT_TRUE(TestSupport::near(at(142, 181), Pixel{0, 0, 0, 255}));
    layer.mouseUp(100 + 230, 100 + 30);

    // Clicking the box shows its checked hover cell; hovering the link underlines it in red.
    layer.mouseDown(100 + 25, 100 + 85, now + 2000);
    layer.mouseUp(100 + 25, 100 + 85);
    layer.mouseMove(100 + 22, 100 + 142);
    pump();
    saveReference("check_box_and_link.png");
    EXPECT_TRUE(TestSupport::near(at(121, 181), pixelOf(SkinTest::kCheckCells[2])));
    EXPECT_TRUE(TestSupport::near(at(120, 240), Pixel{255, 0, 0, 255}));
    EXPECT_TRUE(TestSupport::near(at(125, 240 + 15), Pixel{255, 0, 0, 255}));
    layer.mouseMove(100 + 300, 100 + 180);
    pump();
    pump();
    EXPECT_TRUE(TestSupport::near(at(125, 240 + 15), pixelOf(SkinTest::kPanelColour)));

    EXPECT_EQ(panel.commands, (std::vector<int>{12, 30}));
    panel.endDialog(0);
    for (int i = 0; i < 500 && !done; ++i) pump();
    worker.join();
    EXPECT_TRUE(done);
}

TEST_F(PanelLayerGL, NestedLoopOnTheWindowThreadKeepsFramesRunning) {
    GalleryPanel panel;
    int frames = 0;
    layer.attachWindow(
        [&] {
            pump();
            if (++frames == 3) layer.keyDown(kKeyEscape);
            return true;
        },
        skins.path());
    const int result = layer.runModal(panel, [&](const SkinRect&, const std::string&) { panel.setupSkin(50, 50, skins.path()); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(panel.ended());
    EXPECT_FALSE(layer.active());
}

TEST_F(PanelLayerGL, BoxAskedForWhileTheWindowClosesReturnsAtOnce) {
    // One worker already waiting, then the window goes.
    auto waiting = std::async(std::launch::async, [] { return ExMessageBox("", "first"); });
    TestSupport::waitUntil([&] {
        if (!layer.openPanels().empty()) return true;
        pump();
        return false;
    });
    layer.detachWindow();
    EXPECT_EQ(waiting.wait_for(TestSupport::kHangGuard), std::future_status::ready);
    // Asked for later by a worker, as the program's boxes are: the text goes
    // to the log and the call returns, with no window left to show it.
    TestSupport::CaptureStdout quiet;
    auto late = std::async(std::launch::async, [] { return ExMessageBox("", "late"); });
    EXPECT_EQ(late.wait_for(TestSupport::kHangGuard), std::future_status::ready);
    EXPECT_NE(quiet.finish().find("ExMessageBox: "), std::string::npos);
}

// A run that keeps its panel: drawn and inert after it ended, under a box
// from the same worker, taking input again when run again in its place,
// gone once dismissed.
TEST_F(PanelLayerGL, APanelKeptAfterItsRunStaysDrawnAndInertUntilDismissed) {
    EndingPanel panel;
    const PanelLayer::AfterEnd keep = PanelLayer::AfterEnd::kKeepShown;
    int inits = 0;
    std::atomic<int> first{-1}, second{-1};
    std::atomic<bool> boxWanted{false}, dismissed{false};
    std::thread worker([&] {
        const PanelLayer::InitFn init = panelWithButton(panel, 7, 100, 100);
        first = layer.runModal(
            panel,
            [&](const SkinRect& area, const std::string& dir) {
                ++inits;
                init(area, dir);
            },
            keep);
        while (!boxWanted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ExMessageBox("", "again");
        second = layer.runModal(panel, PanelLayer::InitFn(), keep);
        layer.dismiss(panel);
        dismissed = true;
    });
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return TestSupport::waitUntil([&] {
            if (done()) return true;
            pump();
            return false;
        });
    };
    auto clickButton = [&] {
        now += 1000;
        layer.mouseDown(100 + 60, 100 + 30, now);
        return layer.mouseUp(100 + 60, 100 + 30);
    };
    ASSERT_TRUE(pumpUntil([&] { return !layer.openPanels().empty(); }));
    clickButton();
    ASSERT_TRUE(pumpUntil([&] { return first != -1; }));
    EXPECT_EQ(first, 7);
    pump();
    EXPECT_EQ(layer.openPanels(), std::vector<SkinPanel*>{&panel});
    EXPECT_TRUE(TestSupport::near(at(400, 250), pixelOf(SkinTest::kPanelColour)));
    EXPECT_TRUE(TestSupport::near(at(120, 120), pixelOf(SkinTest::kButtonColour)));
    // Inert: its input is taken from the game and dropped.
    EXPECT_TRUE(clickButton());
    EXPECT_TRUE(layer.keyDown(kKeyReturn));
    EXPECT_EQ(panel.commands, std::vector<int>{7});

    boxWanted = true;
    ASSERT_TRUE(pumpUntil([&] { return layer.openPanels().size() == 2; }));
    pump();
    EXPECT_EQ(layer.openPanels().front(), &panel);
    // The box in the middle (its button where the panel has none), the panel around it.
    EXPECT_TRUE(TestSupport::near(at(304 + 60, 184 + 80), pixelOf(SkinTest::kButtonColour)));
    EXPECT_TRUE(TestSupport::near(at(150, 250), pixelOf(SkinTest::kPanelColour)));
    EXPECT_TRUE(layer.keyDown(kKeyReturn));
    // Run again in its place, not made again.
    ASSERT_TRUE(pumpUntil([&] { return layer.openPanels().size() == 1 && !panel.ended(); }));
    EXPECT_EQ(inits, 1);
    clickButton();
    ASSERT_TRUE(pumpUntil([&] { return dismissed.load(); }));
    worker.join();
    EXPECT_EQ(second, 7);
    EXPECT_EQ(panel.commands, (std::vector<int>{7, 7}));
    pump();
    EXPECT_TRUE(layer.openPanels().empty());
    EXPECT_TRUE(TestSupport::near(at(400, 250), kBackdrop));
}

// Two kept panels, the second left shown over the first: the first, run
// again, comes to the top and takes the input, not the inert one above it.
TEST_F(PanelLayerGL, AKeptPanelRunAgainComesAboveAPanelLeftShownOverIt) {
    const PanelLayer::AfterEnd keep = PanelLayer::AfterEnd::kKeepShown;
    EndingPanel lower, upper;
    std::atomic<int> again{-1};
    std::thread worker([&] {
        layer.runModal(lower, panelWithButton(lower, 7, 100, 100), keep);
        layer.runModal(upper, panelWithButton(upper, 9, 200, 150), keep);
        again = layer.runModal(lower, PanelLayer::InitFn(), keep);
    });
    // Whatever fails, the worker's run returns once the window goes.
    struct Release {
        PanelLayer& layer;
        std::thread& worker;
        ~Release() {
            layer.detachWindow();
            worker.join();
        }
    } release{layer, worker};
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return TestSupport::waitUntil([&] {
            if (done()) return true;
            pump();
            return false;
        });
    };
    auto clickAt = [&](int x, int y) {
        now += 1000;
        layer.mouseDown(x, y, now);
        layer.mouseUp(x, y);
    };
    ASSERT_TRUE(pumpUntil([&] { return layer.openPanels().size() == 1; }));
    clickAt(100 + 60, 100 + 30);
    ASSERT_TRUE(pumpUntil([&] { return layer.openPanels().size() == 2 && !upper.ended(); }));
    clickAt(200 + 60, 150 + 30);
    ASSERT_TRUE(pumpUntil([&] { return upper.ended() && !lower.ended(); }));
    pump();
    ASSERT_EQ(layer.openPanels(), (std::vector<SkinPanel*>{&upper, &lower}));
    // Drawn on top too: where they overlap, its body hides the upper's button.
    EXPECT_TRUE(TestSupport::near(at(200 + 60, 150 + 30), pixelOf(SkinTest::kPanelColour)));
    clickAt(100 + 60, 100 + 30);
    ASSERT_TRUE(pumpUntil([&] { return again != -1; }));
    EXPECT_EQ(again, 7);
    EXPECT_EQ(lower.commands, (std::vector<int>{7, 7}));
    EXPECT_EQ(upper.commands, std::vector<int>{9});
}

// A tooltip whose pointer is near the window's right or bottom edge moves in
// so that the whole of it is drawn.
TEST_F(PanelLayerGL, ATooltipAtTheWindowsEdgeStaysInside) {
    EndingPanel panel;
    std::thread worker([&] {
        layer.runModal(panel, [&](const SkinRect&, const std::string& dir) {
            panelWithButton(panel, 11, kW - 400, kH - 200)(SkinRect(), dir);
            auto b = std::make_unique<CBtnBF>(12, SkinRect(300, 150, 400, 200));
            b->SetImages("./UI/button.png", "./UI/button_down.png", "./UI/button_down.png", "", "");
            b->setTooltipText("open the registration page of the world");
            panel.addControl(std::move(b));
        });
    });
    TestSupport::waitUntil([&] {
        if (!layer.openPanels().empty()) return true;
        pump();
        return false;
    });
    ASSERT_EQ(layer.openPanels().size(), 1u);
    struct Case { int x, y; };
    for (const Case& c : {Case{kW - 5, kH - 40}, Case{kW - 90, kH - 5}, Case{kW - 3, kH - 3}}) {
        layer.mouseMove(c.x, c.y);
        for (int i = 0; i * 10 <= SkinPanel::kTooltipDelayMs + 20; ++i) pump();
        ASSERT_TRUE(layer.tooltipShown()) << c.x << "," << c.y;
        const SkinRect tip = layer.tooltipRect();
        EXPECT_GT(tip.width(), 100);
        EXPECT_GE(tip.left, 0);
        EXPECT_GE(tip.top, 0);
        EXPECT_LE(tip.right, kW) << c.x << "," << c.y;
        EXPECT_LE(tip.bottom, kH) << c.x << "," << c.y;
        // The tooltip's black border is drawn at its right and bottom edge.
        EXPECT_TRUE(TestSupport::near(at(tip.right - 1, tip.top + 2), Pixel{0, 0, 0, 255}));
        EXPECT_TRUE(TestSupport::near(at(tip.left + 2, tip.bottom - 1), Pixel{0, 0, 0, 255}));
        layer.mouseMove(kW - 390, kH - 100);
        pump();
    }
    panel.endDialog(0);
    for (int i = 0; i < 500 && !layer.openPanels().empty(); ++i) pump();
    worker.join();
}
