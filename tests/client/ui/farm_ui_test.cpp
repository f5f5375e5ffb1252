// CFarmUI's builders of the toasts, the loading effect and the dialogs over
// the interface test bench: ids, kinds, visibility, order under the root,
// sizes taken from the pack's pictures.
#include "client/ui/farm_ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/game/ui_texts.h"
#include "client/game/scene_parts.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/view_tree_dump.h"

using namespace Korrin;

namespace {

// Runs the same five builders for each test that calls build(), without the rest of the interface.
// The size helpers go through view(), so they read whichever view currently answers to the id.
class FarmUITest : public TestSupport::UiFixture {
protected:
    CFarmUI* build() {
        return buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience, FarmUIBuilders::loadingEffect,
                            FarmUIBuilders::magicBoxToast, FarmUIBuilders::dialogs});
    }
    int width(int id) { return view(id)->getWidth(); }
    int height(int id) { return view(id)->getHeight(); }
};

enum Kind { kToast, kText, kBlink, kLayout, kJButton };

// Tests the kind by dynamic_cast, so a subclass passes as its base too. A toast would therefore
// pass as a relative layout, and kLayout excludes it explicitly to keep the two kinds apart.
bool isKind(G_View* v, Kind kind) {
    switch (kind) {
    case kToast: return dynamic_cast<G_Toast*>(v) != nullptr;
    case kText: return dynamic_cast<G_TextView*>(v) != nullptr;
    case kBlink: return dynamic_cast<G_BlinkView*>(v) != nullptr;
    case kLayout: return dynamic_cast<G_RelativeLayout*>(v) != nullptr && dynamic_cast<G_Toast*>(v) == nullptr;
    case kJButton: return dynamic_cast<G_JButton*>(v) != nullptr;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return false;
}

TEST_F(FarmUITest, BuildersRegisterEveryIdHiddenUnderTheRootInBuildOrder) {
    CFarmUI* ui = build();
    // The remaining checks dereference the root, so the test stops here if it was not created.
    ASSERT_NE(ui->getRootView(), nullptr);
    EXPECT_EQ(gui->getViewById(90000), ui->getRootView());
    EXPECT_TRUE(root->isChild(ui->getRootView()));
    // The root is a fully transparent holder for the panels and adds no picture of its own to the
    // screen.
    EXPECT_FLOAT_EQ(ui->getRootView()->getAlpha(), 0.0f);

    const struct {
        int id;
        Kind kind;
    } views[] = {
        {14, kToast},     {17, kText},      {97, kToast},     {96, kText},      {5130, kToast},   {5129, kText},
        {1199, kBlink},   {5122, kToast},   {5121, kText},    {13, kLayout},    {18, kText},      {19, kText},
        {2005, kLayout},  {2006, kText},    {2007, kText},    {2008, kText},
        {5051, kLayout},  {5050, kText},    {5049, kText},    {5064, kLayout},  {5063, kText},    {5062, kText},
        {5123, kLayout},  {5125, kText},    {5101, kJButton}, {6047, kLayout},  {6048, kText},    {6049, kText},
        {6051, kLayout},  {6052, kText},
    };
    for (const auto& v : views) {
        G_View* found = gui->getViewById(v.id);
        // Asserted rather than expected, because the lines below dereference the view; the
        // streamed id tells which entry of the table failed.
        ASSERT_NE(found, nullptr) << v.id;
        EXPECT_TRUE(isKind(found, v.kind)) << v.id;
        EXPECT_EQ(found->getId(), v.id);
    }
    // Nothing of these panels shows until someone shows it.
    const int outer[] = {14,   97,   5130, 1199, 5122, 13,   2005, 5051, 5064, 6002,
                         6027, 6003, 6019, 5123, 6047, 6050, 6053, 6051, 6054};
    // Compares the complete child list, so a missing, extra or misplaced panel fails. The order is
    // that of the builders in build(): 5122 stands before dialog 13 here, while a full createUI
    // puts the dialogs first and 5122 much later.
    std::vector<int> children;
    for (G_View* child : ui->getRootView()->getInsertionOrder()) children.push_back(child->getId());
    EXPECT_EQ(children, std::vector<int>(std::begin(outer), std::end(outer)));
    for (int id : outer) {
        EXPECT_FALSE(view(id)->isVisible()) << id;
        EXPECT_EQ(view(id)->getParent(), ui->getRootView()) << id;
    }
    // These dialogs must be modal. The list is shorter than the outer one because the toasts, the
    // loading effect and some other panels are not checked for it.
    for (int id : {13, 2005, 5051, 5064, 5123, 6047, 6051}) EXPECT_TRUE(view(id)->isModal()) << id;
    // These two texts are hidden on their own account, apart from the dialog 6047 around them, so
    // showing the dialog does not by itself reveal them.
    EXPECT_FALSE(view(6048)->isVisible());
    EXPECT_FALSE(view(6049)->isVisible());
    EXPECT_EQ(static_cast<G_TextView*>(view(6049))->getText(), "0");
    expectTexturesInPack(ui->getRootView());
}

TEST_F(FarmUITest, DialogsTakeTheirSizesFromTheLittlePanelAndTheirTexts) {
    build();
    // The expected sizes start from the picture's own entry, so a new picture size moves them
    // along. With a panel 200 wide, dialog 2005 must be 280 and dialog 5051 must be 300.
    const FileWriters::UiPicture* panel = FileWriters::findUiPicture("little_panel.png");
    const int W = panel->width, H = panel->height;
    const struct {
        int id, width, height;
    } sizes[] = {{2005, W + 80, H + 20},  {5051, W + 100, H + 10}, {5064, W + 100, H + 10}, {5123, W, H},
                 {6051, W + 100, H + 10}};
    for (const auto& s : sizes) {
        EXPECT_EQ(width(s.id), s.width) << s.id;
        EXPECT_EQ(height(s.id), s.height) << s.id;
    }
    EXPECT_EQ(width(6047), W + 50);
    // Only a lower bound is checked for this dialog, since its width also depends on its content.
    EXPECT_GE(width(13), W);  // wraps its background at least

    const struct {
        int id;
        const char* utf8;
    } texts[] = {
        {19, "提示"}, {5049, "和服务器的连接被重置,请按确定退出。"}, {5062, "请通过您的手机客户端来完成该项操作"},
        {5125, "左右拖拽可以切换视角哦"}, {5101, "结束预览"}, {6052, "和服务器的连接被重置,请按确定退出。"},
        {2006, "提示"}, {2007, " "}, {2008, "（升级窝棚后可以多饲养一只动物）"},
    };
    // The literals in the table are UTF-8 while the views hold GBK bytes, so each is converted
    // before the comparison. The single space of 2007 is compared as it stands, not treated as
    // empty.
    for (const auto& t : texts) EXPECT_EQ(static_cast<G_TextView*>(view(t.id))->getText(), gbk(t.utf8)) << t.id;
    auto* endPreview = static_cast<G_JButton*>(view(5101));
    EXPECT_EQ(endPreview->getTextColor(), 0x50281DFFu);
    EXPECT_EQ(endPreview->getFontStyle(), 4);
    EXPECT_EQ(endPreview->getWidth(), 80);
    // Each dialog's buttons, found by caption.
    for (int id : {13, 2005, 6047}) {
        // The buttons have no id listed here, so the caption is the handle; a null result means
        // that no view under the dialog carries it.
        EXPECT_NE(findByText(view(id), str_btn_ok), nullptr) << id;
        EXPECT_NE(findByText(view(id), str_btn_cancel), nullptr) << id;
    }
    EXPECT_NE(findByText(view(6051), str_btn_close), nullptr);
}

TEST_F(FarmUITest, ToastsAndLoadingEffectFollowTheirPictures) {
    // The pictures looked up below supply the expected sizes of two toasts; the other two have
    // fixed sizes.
    build();
    const FileWriters::UiPicture* experience = FileWriters::findUiPicture("experience.png");
    const FileWriters::UiPicture* money = FileWriters::findUiPicture("yuan_bao_icon.png");
    const struct {
        int id, width, height, duration;
    } toasts[] = {
        {14, 350, 60, 1500},
        {97, static_cast<int>(experience->width * 1.5), experience->height, 1500},
        {5130, money->width, money->height, 1500},
        {5122, 350, 76, 3000},
    };
    // The experience toast is one and a half pictures wide, cut down to a whole pixel: a picture
    // 101 wide gives 151.5 and so 151.
    for (const auto& t : toasts) {
        EXPECT_EQ(width(t.id), t.width) << t.id;
        EXPECT_EQ(height(t.id), t.height) << t.id;
        EXPECT_EQ(static_cast<G_Toast*>(view(t.id))->getDuration(), t.duration) << t.id;
    }
    // The gain texts stand 110 and 70 pixels in from their toast's left edge.
    const struct {
        int toast, text, offset;
    } gains[] = {{97, 96, 110}, {5130, 5129, 70}};
    for (const auto& g : gains) {
        // Subtracting absolute edges gives the offset inside the toast wherever the toast itself
        // stands on the screen.
        EXPECT_EQ(view(g.text)->getAbsoluteRect().x1 - view(g.toast)->getAbsoluteRect().x1, g.offset) << g.text;
        // This is the text the builder leaves in place, before any gain has been shown.
        EXPECT_EQ(static_cast<G_TextView*>(view(g.text))->getText(), "+15");
        EXPECT_EQ(static_cast<G_TextView*>(view(g.text))->getTextColor(), 0x0000FFFFu);
    }
    // The experience text fits inside its toast.
    EXPECT_LE(view(96)->getAbsoluteRect().x2, view(97)->getAbsoluteRect().x2);

    auto* loading = static_cast<G_BlinkView*>(view(1199));
    // Asserted because the loop below indexes six pictures and would go past the end of a shorter
    // list.
    ASSERT_EQ(loading->getPictureCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(loading->getPicture(i)->mFileName, "loading_0" + std::to_string(i + 1) + ".png");
    // With six pictures at 100 ms each, one full cycle takes 600 ms.
    EXPECT_EQ(loading->getIntervalTime(), 100);
    EXPECT_EQ(loading->getRepeatCount(), -1);  // runs until stopped
    EXPECT_FLOAT_EQ(loading->getAlpha(), 0.7f);
    EXPECT_EQ(width(1199), 45);
    const Rect& r = loading->getAbsoluteRect();
    EXPECT_NEAR(r.x1 + r.x2, kScreenW, 1);  // centred, to the pixel
    EXPECT_NEAR(r.y1 + r.y2, kScreenH, 1);
    // Starting and stopping must change the visibility at once; no frame runs in between.
    startLoadingEffect(gui);
    EXPECT_TRUE(loading->isVisible());
    stopLoadingEffect(gui);
    EXPECT_FALSE(loading->isVisible());
}

TEST_F(FarmUITest, NullScriptInterfaceBuildsNothing) {
    // The capture has to begin before the call, because the message is written while createRoot
    // runs.
    TestSupport::CaptureStdout out;
    // A null interface must be refused before anything is made: the call returns false, no root is
    // registered under 90000, and the fixture's root stays without children.
    EXPECT_FALSE(CFarmUI::getInstance()->createRoot(nullptr));
    EXPECT_EQ(out.finish(), "createUI: failed in scriptInterface == null\n\n");
    EXPECT_EQ(gui->getViewById(90000), nullptr);
    EXPECT_EQ(root->getChildCount(), 0u);
}

TEST_F(FarmUITest, AnIdRegisteredAgainAnswersWithTheLaterView) {
    CFarmUI* ui = build();
    G_View* first = view(17);
    auto* later = new G_TextView();
    ui->getRootView()->addView(later, new G_RelativeLayoutParams(-2, -2, 0, 0));
    // The return value of false reports that the id was already taken, yet the new view still
    // replaces the old one in the lookup. A caller must not read false as "nothing changed".
    EXPECT_FALSE(gui->registerView(17, later));
    EXPECT_EQ(gui->getViewById(17), later);
    EXPECT_NE(first->getParent(), nullptr);  // the earlier view stays in the tree
    // The helper looks up its text view by id at the time of the call, so the message lands in the
    // later view and not in the one the toast was built with.
    showMessageToast(gui, "x");
    EXPECT_EQ(later->getText(), "x");
}

// Every builder, in the order createUI calls them.
const char* const kBuilderOrder[] = {
    "createUIShop", "createUIStorage", "createUIBag", "createUILeftUpper", "createUIRightUpper",
    "createUIRightUpperExtends", "createUIFriendList", "createUILowerOwn", "createUILowerFriend",
    "createUILowerExtends", "createUIToastTips", "createUIToastExperience", "createUILoadingEffect",
    "createUIDialogs", "createUIAnimalInfo", "createUISteal", "createUIGain", "createUIDrug", "createUICure",
    "createUIGanchan", "createUIBuyAnimal", "createUIBuyHerbage", "createUIAddHerbage", "createUIPersonalInfo",
    "createUISortFriends", "createUISellAllAnimation", "createUISellAnimal", "createUIToastUpdateTip",
    "createUIToastUpdatePic", "createUIFarmLoading", "createEncourage", "createUIProps", "createUIBuyOrnament",
    "createUIPaidLog", "createUIFloatLog", "createUIMagicBoxToast", "createUIDownTime", "createUISignal",
    "createUIBuySiLiao", "createUIChooseInfo", "createUIMoreFriendsEntry", "createUIFindFriendsResult",
    "createUIPotentialFriends", "createUIImportAddressBook", "createUIFriendImportingResult", "createUIExpert",
};

// Records each step of createUI as a string through the build journal, so that tests can compare
// the whole sequence with expectedJournal(). A new builder has to be entered in kBuilderOrder at
// the place where createUI calls it.
class CreateUITest : public FarmUITest {
protected:
    void SetUp() override {
        FarmUITest::SetUp();
        // The journal hook is set on the class, not on an instance, and the lambda captures this
        // fixture. It must therefore be removed before the fixture goes away.
        CFarmUI::setBuildJournal([this](const std::string& step) { journal.push_back(step); });
    }
    void TearDown() override {
        // Cleared before the base tears down, so that no later build can call into a destroyed
        // fixture.
        CFarmUI::setBuildJournal(nullptr);
        FarmUITest::TearDown();
    }
    static std::vector<std::string> expectedJournal() {
        std::vector<std::string> steps;
        // The fonts come first, one "font " entry with the path for each file in the table,
        // because createUI loads them ahead of the builders.
        for (const FileWriters::UiFontFile& font : FileWriters::uiFontFiles()) steps.push_back("font " + font.path);
        steps.insert(steps.end(), std::begin(kBuilderOrder), std::end(kBuilderOrder));
        return steps;
    }
    // Returns the ids by value, so a list taken before a second createUI call stays unchanged for
    // comparison.
    std::vector<int> rootChildren(CFarmUI* ui) {
        std::vector<int> ids;
        for (G_View* child : ui->getRootView()->getInsertionOrder()) ids.push_back(child->getId());
        return ids;
    }
    std::vector<std::string> journal;
};

TEST_F(CreateUITest, FontsThenEveryBuilderOnceInOrderUnderTheRoot) {
    CFarmUI* ui = CFarmUI::getInstance();
    ui->createUI(farm);
    // Comparing the complete vectors catches a step that is missing, repeated or out of order, not
    // just one that never ran.
    EXPECT_EQ(journal, expectedJournal());
    EXPECT_FALSE(ui->isNotBuilt());
    EXPECT_EQ(ui->getGUIManager(), gui);
    EXPECT_EQ(ui->getFarmInterface(), farm);

    ASSERT_NE(ui->getRootView(), nullptr);
    EXPECT_EQ(gui->getViewById(90000), ui->getRootView());
    ASSERT_GE(root->getInsertionOrder().size(), 1u);
    // The interface root must be the first content view, ahead of the loading overlay checked
    // further down.
    EXPECT_EQ(root->getInsertionOrder().front(), ui->getRootView());
    EXPECT_FLOAT_EQ(ui->getRootView()->getAlpha(), 0.0f);
    // The root's panels in build order (the order is also the drawing
    // order). One builder a line, so that panels added apart merge apart.
    const std::vector<std::vector<int>> builds = {
        {2013},                          // shop
        {2022},                          // storehouse
        {2028},                          // bag
        {25, 1},                         // left upper bar
        {4},                             // right upper bar
        {9, 1001},                       // friend strip and its button
        {2, 3, 5},                       // lower tool bars
        {14},                            // message toast
        {97},                            // experience toast
        {5130},                          // money toast
        {1199},                          // loading effect
        {13, 2005, 5051, 5064, 6002, 6027, 6003, 6019, 5123, 6047, 6050, 6053, 6051, 6054},  // dialogs
        {26},                            // animal information
        {41, 5016},                      // steal panel and its animation
        {5019, 95},                      // harvest panel and its animation
        {5014, 5020},                    // drug panel and its animation
        {5013, 5022},                    // cure panel and its animation
        {5030, 5029},                    // hurry panel and its animation
        {5002},                          // animal purchase
        {5032},                          // herbage purchase
        {40, 81},                        // action toasts
        {5010},                          // add herbage
        {42, 2087},                      // personal panel and its message view
        {9000},                          // friend rankings
        {5031},                          // sell-all animation
        {2041},                          // sale dialog
        {2010},                          // level-up toast
        {5115},                          // level-up pictures
        {5056},                          // encourage panel
        {5068},                          // props panel
        {5079},                          // ornament purchase
        {6012},                          // purchase log
        {2110},                          // float log
        {5122},                          // magic box toast
        {6025},                          // down-time box
        {2104, 2105, 2106, 2107, 2108},  // signal icons
        {5139},                          // feed purchase
        {123},                           // game-data choice
        {65536},                         // friend-finding entry
        {65537},                         // search result
        {65538},                         // potential friends
        {65539},                         // address-book import
        {65540},                         // importing result
        {6028},                          // expert panel
    };
    std::vector<int> expected;
    // The groups are joined into one flat sequence, since the root knows only its children and not
    // which builder added them: {25, 1} followed by {4} becomes 25, 1, 4.
    for (const std::vector<int>& build : builds) expected.insert(expected.end(), build.begin(), build.end());
    EXPECT_EQ(rootChildren(ui), expected);
    // The farm-loading overlay is the second content view, beside the root.
    ASSERT_EQ(root->getInsertionOrder().size(), 2u);
    EXPECT_FALSE(root->getInsertionOrder().back()->isVisible());
    // Every size-12 style and the sizes 10 and 11 can draw.
    for (const FileWriters::UiFontFile& font : FileWriters::uiFontFiles()) {
        if (font.chinese)
            EXPECT_EQ(G_ImageFont::getChineseFontWidth(font.size, font.style), font.width) << font.path;
        else
            EXPECT_EQ(G_ImageFont::getAsciiFontWidth(font.size, font.style), font.width) << font.path;
    }
    // Positions are worked out by the layout pass, so it has to run before a rectangle is read.
    layout();
    const Rect& toast = view(14)->getAbsoluteRect();
    EXPECT_NEAR(toast.x1 + toast.x2, kScreenW, 1);
    expectTexturesInPack(ui->getRootView());
}

TEST_F(CreateUITest, ASecondCallChangesNothing) {
    CFarmUI* ui = CFarmUI::getInstance();
    ui->createUI(farm);
    // Taken between the two calls as a copy, to be compared with the children after the second
    // one.
    const std::vector<int> before = rootChildren(ui);
    G_View* firstRoot = ui->getRootView();
    const std::size_t contentViews = root->getInsertionOrder().size();
    // Drops the steps of the first call, so that whatever the journal holds afterwards comes from
    // the second.
    journal.clear();

    ui->createUI(farm);
    EXPECT_TRUE(journal.empty());  // no second set of fonts, no builder
    // The same pointer must come back: a rebuilt root with equal children would pass the id checks
    // but leave callers holding the old view.
    EXPECT_EQ(ui->getRootView(), firstRoot);
    EXPECT_EQ(gui->getViewById(90000), firstRoot);
    EXPECT_EQ(root->getInsertionOrder().size(), contentViews);
    EXPECT_EQ(rootChildren(ui), before);
}

TEST_F(CreateUITest, ANullInterfaceLogsAndALaterCallStillBuilds) {
    CFarmUI* ui = CFarmUI::getInstance();
    {
        // The inner scope limits the capture to the failing call; the build further down runs
        // outside it.
        TestSupport::CaptureStdout out;
        ui->createUI(nullptr);
        EXPECT_EQ(out.finish(), "createUI: failed in scriptInterface == null\n\n");
    }
    EXPECT_TRUE(journal.empty());
    // The failed call must leave the instance marked as not built. Otherwise the next call would
    // be taken for a repeat and build nothing.
    EXPECT_TRUE(ui->isNotBuilt());
    EXPECT_EQ(gui->getViewById(90000), nullptr);

    ui->createUI(farm);
    EXPECT_EQ(journal, expectedJournal());
    EXPECT_NE(gui->getViewById(90000), nullptr);
}

// The whole interface, dumped view by view, against the recorded dump: a
// change to any builder shows as the lines it changed. After a deliberate
// change, the new dump is written beside the test program; copy it over
// the recorded one.
TEST_F(CreateUITest, TheWholeTreeMatchesItsRecordedDump) {
    CFarmUI::getInstance()->createUI(farm);
    // The layout pass runs first so that the dump describes the views after they have been placed.
    layout();
    const std::string dump = TestSupport::dumpViewTree(root);
    const std::string recorded = TestSupport::readFileBytes(KORRIN_UI_TREE_DUMP);
    // Expected rather than asserted, so that the test goes on without a recorded dump: the empty
    // string differs from the new dump, which is then written out as the first one to record.
    EXPECT_FALSE(recorded.empty()) << "no recorded dump at " << KORRIN_UI_TREE_DUMP;
    if (dump == recorded) return;
    const std::string written = std::string(KORRIN_UI_TREE_OUT) + "/create_ui_tree.txt";
    // Opened in binary mode so that the bytes reach the file unchanged; translated line ends would
    // make a copied dump differ from the string compared above.
    std::FILE* out = std::fopen(written.c_str(), "wb");
    if (out) {
        std::fwrite(dump.data(), 1, dump.size(), out);
        std::fclose(out);
    }
    std::size_t at = 0, line = 1;
    while (at < dump.size() && at < recorded.size() && dump[at] == recorded[at]) {
        if (dump[at] == '\n') ++line;
        ++at;
    }
    ADD_FAILURE() << "the tree differs from line " << line << "; the new dump is at " << written;
}

// The scene controller's default parts build through the process's CFarmUI
// and dispatcher and free both when it tears them down.
TEST_F(FarmUITest, TheSceneControllersPartsBuildAndFreeTheInterface) {
    // Takes the default parts and uses them as the scene controller would, through the two part
    // interfaces alone. The checks then look at the process-wide instances behind them.
    SceneParts parts = SceneParts::defaults();
    FarmUIPart* ui = parts.farmUI();
    NetUIPart* dispatcher = parts.netUI();
    {
        TestSupport::CaptureStdout quiet;
        ui->createUI(farm);
    }
    EXPECT_FALSE(CFarmUI::getInstance()->isNotBuilt());
    EXPECT_NE(gui->getViewById(90000), nullptr);
    // After this call the dispatcher's instance must exist and hold the fixture's input object.
    dispatcher->processRusult();
    ASSERT_NE(NetUIControl::existingInstance(), nullptr);
    EXPECT_EQ(NetUIControl::existingInstance()->getUserInput(), input);
    // Each deletion must also clear its process-wide pointer. The dispatcher goes first and is
    // checked alone, while the interface is still there.
    delete dispatcher;
    EXPECT_EQ(NetUIControl::existingInstance(), nullptr);
    delete ui;
    // getInstance() makes a new object once the old one is deleted, so a built instance here would
    // mean that the stale pointer had been kept.
    EXPECT_TRUE(CFarmUI::getInstance()->isNotBuilt());  // a fresh one
}

TEST_F(FarmUITest, TheInstanceIsMadeOnceAndForgottenWhenDeleted) {
    CFarmUI* ui = CFarmUI::getInstance();
    EXPECT_TRUE(ui->isNotBuilt());
    EXPECT_EQ(CFarmUI::getInstance(), ui);
    // Deleting the instance must reset the stored pointer, or the next getInstance() would hand
    // out freed memory.
    delete ui;
    CFarmUI* again = CFarmUI::getInstance();
    // The state is checked instead of the address, because the allocator may place the new object
    // where the old one stood.
    EXPECT_TRUE(again->isNotBuilt());
    EXPECT_EQ(again->getRootView(), nullptr);
}

}  // namespace
