// The GUI manager: window size and layout, view and texture registration,
// interface images loaded now or at their first draw, and a small panel tree
// drawn over a cleared buffer and read back.
#include "engine/gui/gui_manager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/asset/png_texture.h"
#include "engine/asset/tga_texture.h"
#include "engine/core/gl_state.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/gl_readback.h"
#include "tests/support/capture_stdout.h"
#include "tools/file_writers/fon_writer.h"
#include "tests/support/offscreen_gl.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tga_writer.h"
#include "tests/support/view_fixtures.h"

using namespace Korrin;
using TestSupport::Pixel;

namespace {

// Channels are in r, g, b, a order, fully opaque, to compare with pixels read back from the frame.
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// A 16 x 16 RGBA picture: red, green on the top half; blue, white below.
std::string quadrantPng() {
    FileWriters::PngImage image;
    image.width = 16;
    image.height = 16;
    // In PNG, colour type 6 is truecolour with alpha, so each pixel adds four bytes to rows.
    image.colourType = 6;
    // PNG rows run from the top down while GL counts y upwards, so the red and green half ends up
    // at the higher y on screen.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Pixel p = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
            image.rows += std::string{static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b),
                                      static_cast<char>(p.a)};
        }
    return FileWriters::buildPng(image);
}

// Runs each test with a fresh manager on a 64 x 48 offscreen GL context. The context is a member,
// so it exists before SetUp and outlives TearDown, where the manager and its textures are deleted.
class GuiManagerTest : public TestSupport::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(gl.ok());
        manager = G_GUIManager::getInstance();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override {
        {
            TestSupport::CaptureStdout quiet;
            // Asks for the existing instance, because a test may have deleted the manager itself,
            // and deleting null does nothing. This comes before the base TearDown, and the inner
            // block ends the capture of the destructor's output first.
            delete G_GUIManager::existingInstance();
        }
        GuiFixture::TearDown();
    }
    void layout(int width, int height) {
        // requestLayout prints a line on each call; capturing it keeps the test log readable.
        TestSupport::CaptureStdout quiet;
        manager->requestLayout(width, height);
    }
    void clear() {
        // A dark blue that no expected picture contains, so a spot the GUI failed to draw stands
        // out.
        glClearColor(0.0f, 0.0f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    TestSupport::OffscreenGL gl{64, 48};
    TestSupport::TempDir dir;
    G_GUIManager* manager = nullptr;
};

TEST_F(GuiManagerTest, ScreenSizeStartsAt480By320AndFollowsLayout) {
    EXPECT_EQ(manager->getScreenWidth(), 480);
    EXPECT_EQ(manager->getScreenHeight(), 320);
    G_View* panel = new G_View;
    // Added without params, so the panel fills the window: after the layout below its rectangle is
    // 0..64 by 0..48.
    manager->addContentView(panel);
    TestSupport::CaptureStdout out;
    manager->requestLayout(64, 48);
    EXPECT_EQ(out.finish(), "UI is requesting layout...: \n\n");
    EXPECT_EQ(manager->getScreenWidth(), 64);
    EXPECT_EQ(manager->getScreenHeight(), 48);
    EXPECT_EQ(panel->getParent(), root);
    const Rect r = panel->getAbsoluteRect();
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.x2, 64);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.y2, 48);
}

TEST_F(GuiManagerTest, ViewsAreRegisteredAndFoundById) {
    G_View* a = new G_View;
    G_View* b = new G_View;
    manager->addContentView(a, new G_LayoutParams(10, 10, 0, 0));
    manager->addContentView(b, new G_LayoutParams(10, 10, 0, 0));
    EXPECT_TRUE(manager->registerView(7, a));
    // False means the id was taken, yet the new view still replaces the old one: 7 now finds b,
    // and the total stays 1.
    EXPECT_FALSE(manager->registerView(7, b));
    EXPECT_EQ(manager->getViewById(7), b);
    EXPECT_EQ(manager->getViewsTotal(), 1);
    manager->unregisterView(7);
    EXPECT_EQ(manager->getViewById(7), nullptr);
    // Unregistering only forgets the id; the view stays in the tree.
    EXPECT_TRUE(root->isChild(b));
}

// Lookups need the engine lock like every change: readers on several
// threads and a writer that registers and unregisters another id meet only
// under it. The ThreadSanitizer build of this program reports any lookup
// or registration the lock does not cover.
TEST_F(GuiManagerTest, LookupsFromSeveralThreadsTakeTheEngineLock) {
    G_View* a = new G_View;
    G_View* b = new G_View;
    manager->addContentView(a, new G_LayoutParams(10, 10, 0, 0));
    manager->addContentView(b, new G_LayoutParams(10, 10, 0, 0));
    // Registered before the threads start, so id 7 must be found on every pass.
    manager->registerView(7, a);
    const G_GUIManager* reader = manager;
    // Made here, before any thread asks for it.
    G_ThreadSynchronizer* engineLock = G_ThreadSynchronizer::getInstance();
    // One counter per reader. The vector is never resized while the threads run, so the references
    // they hold stay valid.
    std::vector<int> found(4, 0);
    std::vector<std::thread> threads;
    for (int& hits : found) {
        threads.emplace_back([reader, engineLock, a, b, &hits] {
            for (int i = 0; i < 200; ++i) {
                // One guard covers all three lookups, so they must agree: with id 8 present the
                // total is 2, without it 1. Locking each lookup separately would let the writer
                // slip in between and break the count.
                EngineLockGuard lock(engineLock);
                const G_View* other = reader->getViewById(8);
                const int total = reader->getViewsTotal();
                if (reader->getViewById(7) == a && (other == b ? total == 2 : other == nullptr && total == 1))
                    ++hits;
            }
        });
    }
    std::thread writer([this, engineLock, b] {
        // Even passes register and odd ones unregister; the last pass is 199, so id 8 ends up
        // absent.
        for (int i = 0; i < 200; ++i) {
            EngineLockGuard lock(engineLock);
            if (i % 2 == 0)
                manager->registerView(8, b);
            else
                manager->unregisterView(8);
        }
    });
    for (std::thread& t : threads) t.join();
    writer.join();
    // Each of the four readers must have seen a consistent registry on all 200 passes.
    EXPECT_EQ(found, std::vector<int>(4, 200));
    EXPECT_EQ(manager->getViewById(8), nullptr);
}

// The registry's lookups check the rule above: off the window thread (the
// one that made the pool) a lookup without the engine lock stops the
// program with a line that names it; under the lock it answers.
using GuiLookupDeathTest = GuiManagerTest;

TEST_F(GuiLookupDeathTest, LookupsOffTheWindowThreadWithoutTheEngineLockStopTheProgram) {
#if defined(NDEBUG) && !defined(KORRIN_LOCK_CHECKS)
    GTEST_SKIP() << "this build of the engine has no lock checks";
#endif
    // The threadsafe style runs the test program again for each death check instead of only
    // forking, which matters here because the dying statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    G_View* a = new G_View;
    manager->addContentView(a, new G_LayoutParams(10, 10, 0, 0));
    manager->registerView(7, a);
    struct Case {
        const char* name;
        std::function<bool()> lookup;
    };
    // The first two go through the manager and the last two straight to the pool; both routes must
    // stop with the pool's own function name.
    const Case cases[] = {
        {"G_GUIEntityPool::getViewById", [this, a] { return manager->getViewById(7) == a; }},
        {"G_GUIEntityPool::getViewsTotal", [this] { return manager->getViewsTotal() == 1; }},
        {"G_GUIEntityPool::getViewById", [this, a] { return pool->getViewById(7) == a; }},
        {"G_GUIEntityPool::getViewsTotal", [this] { return pool->getViewsTotal() == 1; }},
    };
    // Runs the lookup on a new thread, with or without the engine lock. The join comes before
    // answered is read, so the result is complete and the plain bool is not raced.
    auto onWorker = [](const std::function<bool()>& lookup, bool locked) {
        bool answered = false;
        std::thread worker([&] {
            if (locked) {
                EngineLockGuard lock;
                answered = lookup();
            } else {
                answered = lookup();
            }
        });
        worker.join();
        return answered;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup dies in a child process, so this one carries on and can make the same call
        // under the lock. The name is matched as a pattern against the child's error output.
        EXPECT_DEATH(onWorker(c.lookup, false), std::string(c.name) + " without the engine lock");
        EXPECT_TRUE(onWorker(c.lookup, true));
    }
}

TEST_F(GuiManagerTest, UnknownImageTypeIsLoggedAndGivesNothing) {
    TestSupport::CaptureStdout out;
    // Type 3 is neither of the kinds used here, 1 for TGA and 2 for PNG. It is refused at
    // registration even though loading is deferred.
    EXPECT_EQ(manager->registerTexture(nullptr, "x.png", 3, true, 0), nullptr);
    EXPECT_EQ(out.finish(), "registerTexture failed : texturePtr == null nTextureType = 3\n\n");
}

TEST_F(GuiManagerTest, MissingImageDecodedNowIsLoggedAndGivesNothing) {
    TestSupport::CaptureStdout out;
    EXPECT_EQ(manager->registerTexture(nullptr, dir.file("absent.png").c_str(), 2, false, 0), nullptr);
    // Searches for the line instead of comparing the whole output, so other messages around it are
    // allowed.
    EXPECT_NE(out.finish().find("registerTexture failed : texturePtr == null nTextureType = 2\n\n"),
              std::string::npos);
}

TEST_F(GuiManagerTest, DeferredImageIsReadFromThePackOnlyAtItsFirstDraw) {
    const std::string pack = dir.file("TUIRes.vxt");
    // The pack does not exist yet: a deferred registration must not need it.
    G_ABaseTexture* image = manager->registerTexture(pack.c_str(), "ui/panel.png", 2, true, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mTextureType, 2);
    EXPECT_EQ(image->mMode, 1);
    EXPECT_EQ(image->getImageData(), nullptr);
    EXPECT_EQ(image->m_texID, kNoTexture);
    // A deferred image is counted in the pool at once, before it has pixels or a GL name.
    EXPECT_EQ(pool->getTextureCount(image), 1);
    // The wanted picture is the second entry, so the reader has to find it by name and not take
    // the first.
    dir.write("TUIRes.vxt", FileWriters::buildPack({{"ui/other.bin", "zz"}, {"ui/panel.png", quadrantPng()}}));

    G_AbsoluteLayout* panel = new G_AbsoluteLayout;
    panel->setColor(Rgb(0.5f, 0.5f, 0.5f));
    manager->addContentView(panel);
    G_View* picture = new G_View;
    picture->setTexture(image);
    panel->addView(picture, new G_AbsoluteLayoutParams(16, 16, 8, 8));
    layout(64, 48);
    clear();
    manager->draw(16.0);
    // The first draw read the pack, uploaded the picture and dropped the decoded pixels: there is
    // now a GL name but no image data.
    EXPECT_NE(image->m_texID, kNoTexture);
    EXPECT_EQ(image->getImageData(), nullptr);
    // The view spans x 8..24 and, 8 pixels below the top, y 24..40.
    EXPECT_EQ(gl.pixel(12, 36), kRed);
    // The samples are the centres of the four 8 x 8 quadrants: x 12 and 20, with the picture's top
    // half at y 32..40 sampled at 36 and the lower half at 28.
    EXPECT_EQ(gl.pixel(20, 36), kGreen);
    EXPECT_EQ(gl.pixel(12, 28), kBlue);
    EXPECT_EQ(gl.pixel(20, 28), kWhite);
    // Compared with a tolerance, since half intensity falls between 127 and 128.
    EXPECT_TRUE(TestSupport::near(gl.pixel(4, 4), Pixel{128, 128, 128, 255}));
}

TEST_F(GuiManagerTest, ImagesDecodedNowHoldTheirPixels) {
    const std::string pack = dir.write("TUIRes.vxt", FileWriters::buildPack({{"a.png", quadrantPng()}}));
    G_ABaseTexture* png = manager->registerTexture(pack.c_str(), "a.png", 2, false, 0);
    ASSERT_NE(png, nullptr);
    EXPECT_NE(png->getImageData(), nullptr);
    EXPECT_EQ(png->mWidth, 16);

    TestSupport::TgaImage tga;
    tga.width = 2;
    tga.height = 1;
    tga.depth = 24;
    // Two pixels of three bytes each, as a depth of 24 requires.
    tga.pixels = std::string("\x01\x02\x03\x04\x05\x06", 6);
    const std::string file = dir.write("b.tga", TestSupport::buildTga(tga));
    G_ABaseTexture* decoded = manager->registerTexture(nullptr, file.c_str(), 1, false, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->mTextureType, 1);
    EXPECT_NE(decoded->getImageData(), nullptr);
    // The same file deferred: only its name is kept, with no pixels yet.
    G_ABaseTexture* deferred = manager->registerTexture(nullptr, file.c_str(), 1, true, 0);
    ASSERT_NE(deferred, nullptr);
    EXPECT_EQ(deferred->getImageData(), nullptr);
    EXPECT_EQ(deferred->mFileName, file);
}

TEST_F(GuiManagerTest, SameFileTwiceGivesTwoTextures) {
    // Registration does not share by file name. Each call makes its own texture with a count of 1,
    // and because both are deferred the pack need not exist.
    G_ABaseTexture* a = manager->registerTexture("p.vxt", "x.png", 2, true, 0);
    G_ABaseTexture* b = manager->registerTexture("p.vxt", "x.png", 2, true, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->getTextureCount(a), 1);
    EXPECT_EQ(pool->getTextureCount(b), 1);
}

TEST_F(GuiManagerTest, DeferredDeletionHappensAtTheNextDraw) {
    int deaths = 0;
    G_ABaseTexture* texture = new TestSupport::SolidTexture(4, 4, 0xFFFFFFFFu, &deaths);
    manager->registerTexture(texture);
    manager->registerTexture(texture);
    EXPECT_EQ(pool->getTextureCount(texture), 2);
    // One call with both flags set is enough although the texture was registered twice. The object
    // stays alive until the next draw, which deletes it exactly once.
    manager->unregisterTexture(texture, true, true);
    EXPECT_EQ(deaths, 0);
    layout(64, 48);
    manager->draw(0.0);
    EXPECT_EQ(deaths, 1);
}

TEST_F(GuiManagerTest, ResumeForgetsNamesAndGenerateReleasesViewTextures) {
    auto* registered = new TestSupport::SolidTexture(4, 4, 0xFF0000FFu);
    auto* own = new TestSupport::SolidTexture(4, 4, 0x00FF00FFu);
    manager->registerTexture(registered);
    manager->registerTexture(own);
    G_View* view = new G_View;
    view->setTexture(own);
    manager->addContentView(view, new G_LayoutParams(4, 4, 0, 0));
    // No view shows this texture, so draw would not give it a GL name; it is generated by hand so
    // that resume has a name to forget.
    registered->generateTexture();
    layout(64, 48);
    manager->draw(0.0);
    ASSERT_NE(own->m_texID, kNoTexture);
    // Saved first, because resume clears the field and the name could not be checked afterwards.
    const unsigned int ownName = own->m_texID;
    manager->androidResume();
    EXPECT_EQ(registered->m_texID, kNoTexture);
    EXPECT_EQ(own->m_texID, kNoTexture);
    EXPECT_TRUE(glIsTexture(ownName));  // forgotten, not deleted
    manager->draw(0.0);
    ASSERT_NE(own->m_texID, kNoTexture);
    const unsigned int second = own->m_texID;
    // Unlike resume, this deletes the GL name as well as forgetting it.
    manager->generate();
    EXPECT_EQ(own->m_texID, kNoTexture);
    EXPECT_FALSE(glIsTexture(second));
    // One generation for each of the two draws; generate itself uploaded nothing for this texture.
    EXPECT_EQ(own->generations, 2);
}

TEST_F(GuiManagerTest, ReleaseEmptiesTheTreeAndTheRegistries) {
    int deaths = 0;
    manager->registerTexture(new TestSupport::SolidTexture(4, 4, 0, &deaths));
    G_View* view = new G_View;
    manager->addContentView(view);
    manager->registerView(3, view);
    {
        TestSupport::CaptureStdout quiet;
        manager->release();
    }
    // Release deletes registered textures as well as emptying the tree and the id table.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(root->getChildCount(), 0u);
    EXPECT_EQ(manager->getViewById(3), nullptr);
}

TEST_F(GuiManagerTest, DestructorReleasesTheFontLibraries) {
    // 128 glyphs of 16 rows, one byte for each 8-pixel row.
    static const unsigned char glyphs[16 * 128] = {};
    G_ImageFont::addAsciiLib(glyphs, 8, 16, 12, 1);
    EXPECT_EQ(G_ImageFont::getAsciiFontWidth(12, 1), 8);
    TestSupport::CaptureStdout out;
    // The member dangles from here until getInstance makes a new manager below; TearDown then
    // deletes that one.
    delete manager;
    EXPECT_EQ(out.finish(), "G_GUIManager: released\n\n");
    EXPECT_EQ(G_ImageFont::getAsciiFontWidth(12, 1), 0);
    EXPECT_EQ(G_GUIManager::existingInstance(), nullptr);
    manager = G_GUIManager::getInstance();
    // The new manager starts from the default size again.
    EXPECT_EQ(manager->getScreenWidth(), 480);
}

// A panel as the game builds them: a picture from the interface pack read at
// its first draw, a label with ASCII and Chinese text and a button, drawn
// over a cleared frame; the frame is also saved for people to look at.
TEST_F(GuiManagerTest, DrawsAPanelTreeOverTheClearedFrame) {
    // The same glyphs go to the engine and to the expected picture, and fillDistinct makes them
    // differ so that a wrong character shows.
    FileWriters::FonWriter ascii = FileWriters::FonWriter::ascii(8, 16);
    FileWriters::FonWriter chinese = FileWriters::FonWriter::chinese(16, 16);
    ascii.fillDistinct();
    chinese.fillDistinct();
    G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 16, 12, 1);
    G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
    const std::string pack = dir.write("TUIRes.vxt", FileWriters::buildPack({{"ui/panel.png", quadrantPng()}}));
    // Colours are packed with red highest: the normal picture is opaque blue and the pressed one
    // opaque green.
    TestSupport::SolidTexture* up = new TestSupport::SolidTexture(4, 4, 0x0000FFFFu);
    TestSupport::SolidTexture* down = new TestSupport::SolidTexture(4, 4, 0x00FF00FFu);
    manager->registerTexture(up);
    manager->registerTexture(down);

    G_RelativeLayout* panel = new G_RelativeLayout;
    panel->setColor(Rgb(0.5f, 0.5f, 0.5f));
    manager->addContentView(panel);
    G_View* picture = new G_View;
    picture->setTexture(manager->registerTexture(pack.c_str(), "ui/panel.png", 2, true, 0));
    panel->addView(picture, new G_RelativeLayoutParams(16, 16, 0, 0));
    // One ASCII byte followed by a two-byte Chinese character, so the text has to switch fonts in
    // the middle.
    const std::string label = "A\xD6\xD0";
    G_TextView* text = new G_TextView;
    text->setText(label);
    panel->addView(text, new G_RelativeLayoutParams(48, 16, 16, 0));
    G_Button* button = new G_Button;
    button->setTexture(up);
    button->setTexMouseDown(down);
    button->setText("ok");
    // At 24 below the top and 20 high, the button covers y 4..24 when counted from the bottom of
    // the 48-pixel frame.
    panel->addView(button, new G_RelativeLayoutParams(40, 20, 0, 24));
    manager->registerView(10, button);
    layout(64, 48);
    clear();
    manager->draw(16.0);
    gl.savePng("gui_manager_panel.png");

    // The expected frame is painted back to front like the views: grey panel, picture, label,
    // button, caption. Its y counts from the bottom, like the frame read back.
    FontTest::Image want(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) want.set(x, y, 0x808080FFu);
    // The picture sits in the top left corner, so it covers y 32..48 with its red and green half
    // from 40 up.
    for (int y = 32; y < 48; ++y)
        for (int x = 0; x < 16; ++x)
            want.set(x, y, y >= 40 ? (x < 8 ? 0xFF0000FFu : 0x00FF00FFu) : (x < 8 ? 0x0000FFFFu : 0xFFFFFFFFu));
    FontTest::drawExpected(want, label, ascii, chinese, 16, 16, 47, 0xFFFFFFFFu);
    for (int y = 4; y < 24; ++y)
        for (int x = 0; x < 40; ++x) want.set(x, y, 0x0000FFFFu);
    // The caption is centred: two 8-pixel letters in a width of 40 start at x 12, and 16 rows in a
    // height of 20 leave 2 above, which makes the top row 21.
    FontTest::drawExpected(want, "ok", ascii, chinese, 16, 12, 48 - 24 - 2 - 1, 0xFFFFFFFFu);
    FontTest::Image got(64, 48);
    got.rgba = gl.frame();
    int off = 0;
    // Counts the pixels that are off by more than 1, so a bad frame gives one failure instead of
    // thousands.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) off += !TestSupport::near(want.at(x, y), got.at(x, y), 1);
    EXPECT_EQ(off, 0);

    // Pressing the button through the event manager shows its pressed picture.
    G_EventManager::getInstance()->importMouseDown(2, 6);
    G_EventManager::getInstance()->processEvent();
    clear();
    manager->draw(16.0);
    // The point lies inside the button but left of the caption, which starts at x 12, so it shows
    // the plain pressed colour.
    EXPECT_EQ(gl.pixel(2, 6), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(manager->getViewById(10), button);
}

TEST_F(GuiManagerTest, DrawRestoresTheGlState) {
    layout(64, 48);
    // Taken before the draw; the same sizes afterwards show that it left nothing behind on either
    // stack.
    const int attributes = GLAT::attributeSize();
    const int colors = GLAT::colorSize();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Gives the projection a recognisable value that draw has to put back.
    glTranslatef(3.0f, 0.0f, 0.0f);
    manager->draw(0.0);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // GL matrices are stored by column, so element 12 is the x translation set above.
    EXPECT_FLOAT_EQ(projection[12], 3.0f);
    glLoadIdentity();
    EXPECT_EQ(GLAT::attributeSize(), attributes);
    EXPECT_EQ(GLAT::colorSize(), colors);
}

}  // namespace
