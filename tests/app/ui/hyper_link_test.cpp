// The link control: the browser command's "%1" cut, the opening chain with
// its results, colours, the underline while hovering and its removal within
// 100 ms of leaving, and the text taken from the address.
#include <gtest/gtest.h>

#include "app/ui/hyper_link.h"
#include "tests/app/ui/skin_fixture.h"
#include "tests/support/capture_stdout.h"

using Skin::SkinRect;

TEST(BrowserCommand, PlaceholderCutTable) {
    struct Case {
        const char* command;
        const char* expected;
    } cases[] = {
        {"firefox \"%1\"", "firefox  http://a/b"},
        {"\"/usr/bin/web\" -osint -url \"%1\" --x", "\"/usr/bin/web\" -osint -url  http://a/b"},
        {"browser %1 --new", "browser  http://a/b"},
        // The quoted placeholder wins over an earlier bare one.
        {"b %1 \"%1\"", "b %1  http://a/b"},
        {"browser", "browser http://a/b"},
        {"", " http://a/b"},
    };
    for (const Case& c : cases) EXPECT_EQ(browserCommandLine(c.command, "http://a/b"), c.expected) << c.command;
}

namespace {

class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<CXHyperLink>(9, SkinRect(10, 10, 10, 10));
        link = owned.get();
        panel.addControl(std::move(owned));
        LinkOpener fake;
        fake.desktopOpen = [this](const std::string& a) {
            opened.push_back("desktop " + a);
            return desktopWorks;
        };
        fake.browserCommand = [this] { return browser; };
        fake.run = [this](const std::string& line) {
            opened.push_back("run " + line);
            return runWorks;
        };
        fake.beep = [this] { ++beeps; };
        link->SetOpener(fake);
        link->SetURL("http://127.0.0.1/reg");
        link->attach();
    }

    SkinTest::Fonts fonts;
    SkinPanel panel;
    CXHyperLink* link = nullptr;
    std::vector<std::string> opened;
    bool desktopWorks = true;
    bool runWorks = true;
    std::string browser;
    int beeps = 0;
};

}  // namespace

TEST_F(HyperLinkTest, EmptyTextShowsTheAddressAndTheControlFitsIt) {
    EXPECT_EQ(link->windowText(), "http://127.0.0.1/reg");
    EXPECT_EQ(link->rect(), SkinRect(10, 10, 10 + 20 * 8, 26));
}

TEST_F(HyperLinkTest, OpeningChainAndItsResults) {
    struct Case {
        bool desktop;
        std::string browser;
        bool run;
        bool visited;
        int beeps;
        std::vector<std::string> opened;
    } cases[] = {
        {true, "", true, true, 0, {"desktop http://127.0.0.1/reg"}},
        {false, "web \"%1\"", true, true, 0, {"desktop http://127.0.0.1/reg", "run web  http://127.0.0.1/reg"}},
        {false, "web", false, false, 1, {"desktop http://127.0.0.1/reg", "run web http://127.0.0.1/reg"}},
        {false, "", true, false, 1, {"desktop http://127.0.0.1/reg"}},
    };
    int64_t t = 0;
    for (const Case& c : cases) {
        desktopWorks = c.desktop;
        browser = c.browser;
        runWorks = c.run;
        opened.clear();
        beeps = 0;
        TestSupport::CaptureStdout output;
        panel.mouseDown(12, 12, t += 5000);
        panel.mouseUp(12, 12);
        // A link that opens nothing says why in one line.
        const std::string said = output.finish();
        EXPECT_EQ(said.find("cannot open http://127.0.0.1/reg") != std::string::npos, !c.visited) << said;
        EXPECT_EQ(link->visited(), c.visited) << c.browser;
        EXPECT_EQ(beeps, c.beeps) << c.browser;
        EXPECT_EQ(opened, c.opened) << c.browser;
    }
    EXPECT_EQ(link->GotoURL(""), 36);
}

TEST_F(HyperLinkTest, ColoursAndUnderlineFollowThePointer) {
    EXPECT_EQ(link->currentColour(), CXHyperLink::kLinkColour);
    panel.tick(1000);
    panel.mouseMove(12, 12);
    EXPECT_TRUE(link->underlined());
    EXPECT_EQ(link->currentColour(), CXHyperLink::kHoverColour);
    EXPECT_TRUE(link->timerRunning());
    // Still over it at the timer: the underline stays.
    panel.tick(1100);
    EXPECT_TRUE(link->underlined());
    // Off the link: gone at the next frame, well within 100 ms.
    panel.mouseMove(300, 300);
    panel.tick(1110);
    EXPECT_FALSE(link->underlined());
    EXPECT_FALSE(link->timerRunning());
    EXPECT_EQ(link->currentColour(), CXHyperLink::kLinkColour);

    // Visited after a click.
    panel.mouseDown(12, 12, 2000);
    panel.mouseUp(12, 12);
    panel.mouseMove(300, 300);
    panel.tick(2100);
    EXPECT_EQ(link->currentColour(), CXHyperLink::kVisitedColour);
}

TEST_F(HyperLinkTest, UnderlineDrawnOnlyWhileHovering) {
    panel.backBuffer().create(200, 40);
    const int underlineY = 10 + 16 - 1;
    // Glyph ink sits at each cell's top-left: the bottom row is the underline's alone.
    EXPECT_EQ(panel.surface().pixel(14, underlineY), 0u);
    panel.mouseMove(12, 12);
    EXPECT_EQ(panel.surface().pixel(14, underlineY), 0xFFFF0000u);
    EXPECT_EQ(panel.surface().pixel(10, 10), 0xFFFF0000u);
}
