// The update screen as built, its summary rows, its size texts, its teardown
// and pictures of every page the player can see (PNGs in the build tree).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <set>

#include "client/update/updater.h"
#include "client/update/updater_result_adapter.h"
#include "engine/core/gl_state.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "tests/client/update/updater_bench.h"
#include "tests/support/capture_stdout.h"
#include "tools/file_writers/ui_pack.h"

namespace {

using UpdaterBench::Bench;
using UpdaterBench::pictureColour;
using UpdaterBench::pixelsNear;

// Packing goes through the engine's own formatColor, so the result can be compared with
// getTextColor() without this test fixing a byte order of its own.
unsigned int packed(Korrin::Rgb colour) {
    unsigned int out = 0;
    colour.formatColor(out);
    return out;
}

// Walks the view tree depth first and gathers the textures that are set. Buttons and progress bars
// hold a further texture besides the common one, hence the casts. The set keeps a texture shared
// by several views once, and null textures stay out.
void collectTextures(Korrin::G_View* v, std::set<Korrin::G_ABaseTexture*>& out) {
    if (v->getTexture()) out.insert(v->getTexture());
    if (auto* b = dynamic_cast<Korrin::G_Button*>(v)) {
        if (b->getTexMouseDown()) out.insert(b->getTexMouseDown());
    }
    if (auto* bar = dynamic_cast<Korrin::G_ProgressBar*>(v)) {
        if (bar->getProgressTexture()) out.insert(bar->getProgressTexture());
    }
    if (auto* group = dynamic_cast<Korrin::G_ViewGroup*>(v)) {
        for (Korrin::G_View* child : group->getInsertionOrder()) collectTextures(child, out);
    }
}

using ScreenTest = Bench;

TEST_F(ScreenTest, BuildsOnlyTheCheckingPageVisibleWithEveryIdRegisteredOnce) {
    build();
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
    // Six ids here, five from 28 to 32 and nineteen from 34 to 52 make 30; 33 is left out. The
    // total asked of the manager below must equal this count, so a view added to the screen needs
    // its id added here.
    std::vector<int> ids = {0, 3, 4, 5, 10, 25};
    for (int id = 28; id <= 32; ++id) ids.push_back(id);
    for (int id = 34; id <= 52; ++id) ids.push_back(id);
    std::set<Korrin::G_View*> distinct;
    for (int id : ids) {
        Korrin::G_View* v = gui->getViewById(id);
        ASSERT_NE(v, nullptr) << id;
        EXPECT_EQ(v->getId(), id);
        // Two ids that led to the same view would leave this set smaller than the id list.
        distinct.insert(v);
    }
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(gui->getViewsTotal(), static_cast<int>(ids.size()));

    // Pages, dialogs and cover hidden; inside them the late buttons too.
    EXPECT_EQ(shownOf({29, 30, 32, 36, 44, 51, 52}), std::vector<int>({29}));
    EXPECT_EQ(shownOf({48, 25, 41, 40}), std::vector<int>());
    // The three dots all show at first, in one place.
    EXPECT_EQ(shownOf({3, 4, 5}), std::vector<int>({3, 4, 5}));
    EXPECT_EQ(view(3)->getAbsoluteRect().x1, view(5)->getAbsoluteRect().x1);
    EXPECT_EQ(text(28), "\xbc\xec\xb2\xe2\xbf\xcd\xbb\xa7\xb6\xcb\xb8\xfc\xd0\xc2\xc7\xe9\xbf\xf6");
    EXPECT_EQ(text(45).substr(0, 5), "    \xc8");
    // The literal is split because a hex escape takes every hex digit that follows it: unsplit,
    // the digits 1200 would become part of the escape.
    EXPECT_EQ(text(31), "\xb9\xb2" "1200");
    EXPECT_EQ(text(34), "");
    EXPECT_EQ(text(35), "");
    EXPECT_TRUE(view(44)->isModal());
    EXPECT_TRUE(view(51)->isModal());

    // The grid starts empty with its adapter.
    auto* grid = dynamic_cast<Korrin::G_GridView*>(view(10));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getAdapter(), updater->resultAdapter());
    EXPECT_EQ(updater->resultAdapter()->getCount(), 0);
    EXPECT_TRUE(updater->resultAdapter()->isEmpty());
    EXPECT_EQ(updater->resultAdapter()->rowsBuilt(), 0);
}

TEST_F(ScreenTest, SkippedUpdateBuildsAndDeletesWithoutAFrameAndLeavesNothingBehind) {
    build();
    // The textures have to be gathered while the tree still stands, because deleting the updater
    // takes the views away.
    std::set<Korrin::G_ABaseTexture*> textures;
    collectTextures(view(0), textures);
    EXPECT_EQ(textures.size(), 11u);
    // Non-zero widths show that both fonts are loaded at this point, which gives the zeros after
    // the teardown their meaning.
    EXPECT_NE(Korrin::G_ImageFont::getAsciiFontWidth(12, 1), 0);
    EXPECT_NE(Korrin::G_ImageFont::getChineseFontWidth(12, 1), 0);

    // Capturing starts just before the delete, so the log holds what the teardown itself prints.
    // No frame was run, so the message about the screen having been shown must be absent.
    TestSupport::CaptureStdout out;
    delete updater;
    // The pointer belongs to the fixture, so it is cleared to keep it from dangling for the rest
    // of the test.
    updater = nullptr;
    const std::string log = out.finish();
    EXPECT_EQ(log.find("update screen shown"), std::string::npos) << log;

    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
    EXPECT_EQ(gui->getViewsTotal(), 0);
    EXPECT_EQ(gui->getViewById(29), nullptr);
    Korrin::G_GUIEntityPool* pool = Korrin::G_GUIEntityPool::getInstance();
    // The saved pointers serve only as keys for the pool's count here. They must not be
    // dereferenced, since the textures may be gone by now.
    for (Korrin::G_ABaseTexture* t : textures) EXPECT_EQ(pool->getTextureCount(t), 0);
    EXPECT_EQ(Korrin::G_ImageFont::getAsciiFontWidth(12, 1), 0);
    EXPECT_EQ(Korrin::G_ImageFont::getChineseFontWidth(12, 1), 0);
    EXPECT_EQ(Updater::existingInstance(), nullptr);
}

TEST_F(ScreenTest, GLStateIsSetOnlyWithACurrentContext) {
    updater = Updater::getInstance();
    // Clear colour, culling, depth test and front face are first set to the opposite of what
    // initiateUpdaterEnv is expected to set, so both a change and the lack of one can be seen.
    glClearColor(0.5f, 0.25f, 0.125f, 1.0f);
    Korrin::GLAT::disableCullFace();
    Korrin::GLAT::disableDepthTest();
    glFrontFace(GL_CW);
    // As during the window's creation: no context is current yet.
    Updater::setGLContextQuery([] { return false; });
    {
        TestSupport::CaptureStdout out;
        updater->initiateUpdaterEnv();
        EXPECT_NE(out.finish().find("no GL context yet"), std::string::npos);
    }
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.5f);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    // The same updater is initiated a second time, now with a query that finds the context. The
    // refused first call must therefore not count as done, or the state would never be set.
    Updater::setGLContextQuery([] { return OSMesaGetCurrentContext() != nullptr; });
    updater->initiateUpdaterEnv();
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint front = 0, source = 0, destination = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(front, GL_CCW);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST(UpdaterSizeText, EveryUnitBoundary) {
    // The unit is picked from the byte count before rounding. So 1048575 is still below one MB and
    // prints as 1024.00KB, and INT32_MAX, just under 2048 MB, rounds up to 2048.00MB. Negative
    // counts stay in plain bytes.
    const struct {
        int bytes;
        const char* text;
    } cases[] = {
        {0, "0B"},          {1023, "1023B"},         {1024, "1.00KB"},      {1048575, "1024.00KB"},
        {1048576, "1.00MB"}, {1572864, "1.50MB"},     {-5, "-5B"},           {INT32_MAX, "2048.00MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(updaterSizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(ScreenTest, SummaryRowsAreRefilledNotRebuilt) {
    build();
    UpdaterResultAdapter* adapter = updater->resultAdapter();
    auto* grid = dynamic_cast<Korrin::G_GridView*>(view(10));
    // A record holds kind, count and bytes: {1, 2, 300} must give "2" in text 3 and "300B" in text
    // 2 of its row. The grid takes the new records up in updateByAdapter, so that call has to
    // follow.
    adapter->setRecords({{1, 2, 300}, {0, 1, 2048}});
    grid->updateByAdapter();
    ASSERT_EQ(adapter->rowsBuilt(), 2);
    ASSERT_EQ(grid->getInsertionOrder().size(), 2u);
    Korrin::G_View* firstRow = grid->getInsertionOrder()[0];
    // Ids 1, 2 and 3 are used again in each row, so the lookup starts from the row and not from
    // the manager. A missing view or one of another type would crash here instead of failing an
    // expectation.
    auto textOf = [](Korrin::G_View* row, int id) {
        return dynamic_cast<Korrin::G_TextView*>(row->getViewById(id))->getText();
    };
    EXPECT_EQ(textOf(firstRow, 1), "\xce\xc4\xbc\xfe\xb8\xfc\xd0\xc2");  // 文件更新
    EXPECT_EQ(textOf(firstRow, 3), "2");
    EXPECT_EQ(textOf(firstRow, 2), "300B");
    EXPECT_EQ(textOf(grid->getInsertionOrder()[1], 1), "\xb6\xaf\xce\xef\xb8\xfc\xd0\xc2");  // 动物更新
    EXPECT_EQ(textOf(grid->getInsertionOrder()[1], 2), "2.00KB");

    // New records fill the same rows; a kind other than 0 and 1 is a file update.
    auto* size = dynamic_cast<Korrin::G_TextView*>(firstRow->getViewById(2));
    // White is set by hand so that finding blue again below proves that refilling a row also
    // resets its colour.
    size->setTextColor(Korrin::Rgb(1.0f, 1.0f, 1.0f));
    // One record for two existing rows: the first is refilled, the second stays in the grid but is
    // hidden, and the count of built rows stays at 2.
    adapter->setRecords({{7, 5, 1048576}});
    grid->updateByAdapter();
    EXPECT_EQ(adapter->rowsBuilt(), 2);
    EXPECT_EQ(grid->getInsertionOrder()[0], firstRow);
    EXPECT_EQ(textOf(firstRow, 1), "\xce\xc4\xbc\xfe\xb8\xfc\xd0\xc2");
    EXPECT_EQ(textOf(firstRow, 3), "5");
    EXPECT_EQ(textOf(firstRow, 2), "1.00MB");
    EXPECT_EQ(size->getTextColor(), packed(Korrin::Rgb(0, 0, 204)));
    EXPECT_FALSE(grid->getInsertionOrder()[1]->isVisible());
    EXPECT_EQ(adapter->getCount(), 1);
}

// Pictures of the pages. Each is checked for the pictures and text it must
// show and written into the build tree for people to look at.
TEST_F(ScreenTest, CheckingPageDotsStepOneAtATime) {
    build();
    // The phrase is set directly instead of being entered. Entering the checking phrase without a
    // config.ini brings up the notice dialog, as the last part of ErrorPagesAndDialogs shows, and
    // that would cover the dots.
    updater->setUpdaterPhraseEntering(UPDATER_PHRASE_NONE);
    updater->setUpdaterPhraseNow(UPDATER_PHRASE_CHECKING);
    frame(0.0);
    shot("update_checking_all_dots");
    // The background picture and the label's glyphs in black from the built-in fonts.
    EXPECT_GT(pixelsNear(*gl, view(28), {0, 0, 0, 255}, 40), 20);
    // The fourth step checks the wrap from the last dot back to the first.
    const std::vector<std::vector<int>> expected = {{3}, {4}, {5}, {3}};
    for (std::size_t step = 0; step < expected.size(); ++step) {
        frame(301.0);  // past the interval: the next frame steps
        // A frame without elapsed time lets the due step happen and adds nothing towards the next
        // one, so each round moves by exactly one dot.
        frame(0.0);
        EXPECT_EQ(shownOf({3, 4, 5}), expected[step]) << step;
        // The fourth step looks like the first, so it gets no picture of its own.
        if (step < 3) shot("update_checking_dot_" + std::to_string(step + 1));
    }
}

TEST_F(ScreenTest, ChoicePageShowsRowsAndTheTotalInItsUnitAndColour) {
    build();
    // Two files of 700 KB and one of 400 KB, none of them here: 1.76 MB in red.
    VersionReport remote;
    remote.programVersion = 1.05f;
    remote.resVersion = 1.05f;
    const struct {
        const char* path;
        int size;
        int type;
    } files[] = {{"res\\a.png", 700 * 1024, 1}, {"res\\b.png", 700 * 1024, 1}, {"pets\\cow.md2", 400 * 1024, 0}};
    for (const auto& f : files) {
        auto* file = new FileToCheck();
        // The path, digest and address fields are fixed arrays; snprintf cuts a long string to fit
        // and still ends it with a zero.
        std::snprintf(file->path, sizeof file->path, "%s", f.path);
        std::snprintf(file->md5, sizeof file->md5, "%s", "0123456789abcdef0123456789abcdef");
        std::snprintf(file->url, sizeof file->url, "%s", "http://127.0.0.1:9/x");
        file->size = f.size;
        file->type = f.type;
        remote.files.push_back(file);
    }
    // The report has to be stored before the phrase is entered, because the page's rows and total
    // come from what VersionFile worked out of it.
    VersionFile::getInstance()->storeRemoteReport(remote);
    updater->setUpdaterPhraseEntering(UPDATER_PHRASE_RESULT_CHECK);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(shownOf({29, 30, 32, 36}), std::vector<int>({30}));
    // 700 + 700 + 400 is 1800 KB, and 1800 / 1024 = 1.758, shown as 1.76MB.
    EXPECT_EQ(text(31), "\xb9\xb2 1.76MB");
    auto* total = dynamic_cast<Korrin::G_TextView*>(view(31));
    EXPECT_EQ(total->getTextColor(), packed(Korrin::Rgb(244, 0, 0)));
    EXPECT_EQ(updater->totalBytes(), 1800 * 1024);
    frame();
    shot("update_choice_page");
    // The page's background picture at half opacity over the white root.
    const TestSupport::Pixel bg = pictureColour("bg.png");
    // At half opacity over white each channel becomes the mean of itself and 255: a channel of 100
    // turns into 177.
    const TestSupport::Pixel halfBg = {static_cast<uint8_t>((bg.r + 255) / 2), static_cast<uint8_t>((bg.g + 255) / 2),
                                       static_cast<uint8_t>((bg.b + 255) / 2), 255};
    // Only half of the 440 x 250 area has to match, 55000 pixels, because rows, texts and buttons
    // cover part of the background.
    EXPECT_GT(pixelsNear(*gl, view(30), halfBg, 6), 440 * 250 / 2);
    // The text colour is (244, 0, 0); the tolerance of 60 around pure red takes it in, along with
    // slightly blended edges of the glyphs.
    EXPECT_GT(pixelsNear(*gl, view(31), {255, 0, 0, 255}, 60), 10);
    EXPECT_GT(pixelsNear(*gl, view(37), pictureColour("button.png"), 6), 120 * 40 / 2);
    // Rows drawn in blue for their sizes.
    EXPECT_GT(pixelsNear(*gl, view(10), {0, 0, 204, 255}, 60), 10);
    // The choice page is refilled every frame, with the same two rows.
    frame();
    EXPECT_EQ(updater->resultAdapter()->rowsBuilt(), 2);

    // A smaller total is black, in KB.
    for (int i = 0; i < 2; ++i) {
        // The list holds raw pointers, so each file is deleted before its entry is popped. The two
        // 700 KB files go and the 400 KB one is left.
        delete remote.files.front();
        remote.files.pop_front();
    }
    // The change reaches the page only by storing the report again and running another frame.
    VersionFile::getInstance()->storeRemoteReport(remote);
    frame();
    EXPECT_EQ(text(31), "\xb9\xb2 400.00KB");
    EXPECT_EQ(total->getTextColor(), packed(Korrin::Rgb(0, 0, 0)));

    // Run without updating: the cover over everything, and play.
    EXPECT_EQ(click(38), 1);
    EXPECT_TRUE(shown(52));
    shot("update_cover");
    EXPECT_GT(pixelsNear(*gl, view(0), pictureColour("LoginBk.png"), 6), 800 * 480 / 2);
}

TEST_F(ScreenTest, ErrorPagesAndDialogs) {
    build();
    updater->setUpdaterPhraseEntering(UPDATER_PHRASE_NONE);
    struct Case {
        int code;
        const char* name;
        const char* text;
        std::vector<int> buttons;
    };
    const Case cases[] = {
        {2, "update_error_check_failed", "\xcf\xc2\xd4\xd8\xb9\xfd\xb3\xcc\xd6\xd0\xd3\xf6\xb5\xbd\xb4\xed\xce\xf3", {39}},
        {8, "update_error_host_unknown",
         "\xcd\xf8\xc2\xe7\xc1\xac\xbd\xd3\xb4\xed\xce\xf3\xa3\xac\xc7\xeb\xc8\xb7\xc8\xcf\xc4\xe3\xb5\xc4\xcd\xf8\xc2"
         "\xe7\xc1\xac\xbd\xd3\xd5\xfd\xb3\xa3",
         {40, 41}},
        {6, "update_error_download", "\xcd\xf8\xc2\xe7\xb4\xed\xce\xf3\xa3\xac\xc7\xeb\xd6\xd8\xca\xd4", {40, 41}},
    };
    for (const Case& c : cases) {
        // The codes run one after another on the same screen, so each round also checks that the
        // text and buttons of the previous one are gone: button 39 of code 2 must be hidden once
        // code 8 arrives.
        updater->onError(c.code);
        frame();
        EXPECT_EQ(text(25), c.text) << c.code;
        EXPECT_EQ(shownOf({29, 30, 32, 36, 25, 34, 35, 43}), std::vector<int>({32, 25})) << c.code;
        EXPECT_EQ(shownOf({39, 40, 41}), c.buttons) << c.code;
        EXPECT_TRUE(updater->paused());
        shot(c.name);
        EXPECT_GT(pixelsNear(*gl, view(25), {0, 0, 0, 255}, 40), 20) << c.code;
    }

    // The cancel-confirm dialog, over the download page.
    view(44)->setVisible(true);
    frame();
    shot("update_dialog_cancel_confirm");
    EXPECT_GT(pixelsNear(*gl, view(44), pictureColour("little_panel.png"), 6), 320 * 160 / 3);
    // It has to be hidden again, or it would still be up when the notice dialog is pictured.
    view(44)->setVisible(false);

    // The notice dialog of a damaged installation: no config.ini here.
    updater->setUpdaterPhraseEntering(UPDATER_PHRASE_CHECKING);
    frame();
    EXPECT_TRUE(shown(51));
    // The frame before this one brought the dialog up; another is run so that the picture is taken
    // with it drawn.
    frame();
    shot("update_dialog_notice");
    EXPECT_GT(pixelsNear(*gl, view(50), {77, 77, 77, 255}, 40), 20);
}

}  // namespace
