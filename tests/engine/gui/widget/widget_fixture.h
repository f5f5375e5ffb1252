// tests/engine/gui/widget/widget_fixture.h
// A fresh view tree (pool, event manager, GUI manager) over an offscreen GL
// context with the two default bitmap-font libraries registered, and helpers
// that draw the interface and build the frame that text should give.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_manager.h"
#include "tests/support/gl_readback.h"
#include "tests/support/capture_stdout.h"
#include "tools/file_writers/fon_writer.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/view_fixtures.h"

namespace WidgetTest {

constexpr int kScreenW = 128;
constexpr int kScreenH = 64;
// The clear colour of every frame (0, 0, 64, 255).
constexpr unsigned int kBackdrop = 0x000040FFu;

// Colour channels within a tolerance; the frame's alpha channel is left out
// (blending also blends the destination's alpha).
inline bool rgbNear(const TestSupport::Pixel& a, const TestSupport::Pixel& b, int tolerance = 3) {
    TestSupport::Pixel x = a, y = b;
    x.a = y.a = 0;
    return TestSupport::near(x, y, tolerance);
}

class WidgetFixture : public TestSupport::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        ASSERT_TRUE(gl.ok());
        ascii.fillDistinct();
        chinese.fillDistinct();
        Korrin::G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 16, 12, 1);
        Korrin::G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
        manager = Korrin::G_GUIManager::getInstance();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        layout();
    }
    void TearDown() override {
        {
            TestSupport::CaptureStdout quiet;
            delete Korrin::G_GUIManager::existingInstance();  // also releases the libraries
        }
        GuiFixture::TearDown();
    }
    void layout() {
        TestSupport::CaptureStdout quiet;
        manager->requestLayout(kScreenW, kScreenH);
    }
    // One frame: clear, then the interface.
    void frame(double elapsed = 16.0) {
        glClearColor(0.0f, 0.0f, 64.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager->draw(elapsed);
    }
    FontTest::Image screen() const {
        FontTest::Image image(kScreenW, kScreenH);
        image.rgba = gl.frame();
        return image;
    }
    static FontTest::Image backdrop() {
        FontTest::Image image(kScreenW, kScreenH);
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) image.set(x, y, kBackdrop);
        return image;
    }
    // Draws a line of text whose top-left pixel is at window column `left`
    // and window row `top` (rows count up from the bottom), opaque colour.
    void drawLine(FontTest::Image& image, const std::string& text, int left, int top,
                  unsigned int color = 0xFFFFFFFFu) const {
        FontTest::drawExpected(image, text, ascii, chinese, 16, left, top, color);
    }

    TestSupport::OffscreenGL gl{kScreenW, kScreenH};
    FileWriters::FonWriter ascii = FileWriters::FonWriter::ascii(8, 16);
    FileWriters::FonWriter chinese = FileWriters::FonWriter::chinese(16, 16);
    Korrin::G_GUIManager* manager = nullptr;
};

}  // namespace WidgetTest
