// The two friend-finding grids: page counts, the row layout that follows the
// import list's mode on reused rows, the short names, e-mails cut where the
// button begins, what a row's button carries, and drawn pages of import
// results.
#include <gtest/gtest.h>

#include <string>

#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/game/ui_texts.h"
#include "client/contacts/addr_book_entry.h"
#include "client/ui/contacts/friend_importing_rst_adapter.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/contacts/more_friends_adapter.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// SetUp registers this id in StatuesPool, so a record carrying it gets a head picture. A test that
// wants a head without one passes an id the fixture never registers.
constexpr int kKnownStatue = 7;
// Each character takes two bytes, ten in all, so substr(0, 8) is exactly four characters and an
// odd length would split one.
const std::string kFiveHanzi = "\xC4\xC1\xB3\xA1\xD6\xF7\xC8\xCB\xBA\xC3";  // 牧场主人好
// One double-byte character, two bytes long. fitText ends a cut text with it, while shortName
// appends three ASCII dots, so the two kinds of expectation can't be swapped.
const std::string kEllipsis = "\xA1\xAD";                                      // …

TEST(FriendRowPaging, RowsOnEachPage) {
    struct Case {
        int count, page, pageCount, rows;
    };
    // One rule yields every row: what is left is count - page * 5, never below 0, and it is capped
    // at 5 except on the last page, which takes all of it. So page 1 of 6 records gives 6 - 5 = 1,
    // page 2 gives 6 - 10, raised to 0, and 20 records on a single page give 20.
    const Case cases[] = {
        {12, 0, 3, 5}, {12, 1, 3, 5}, {12, 2, 3, 2},  // 12 records: 3 pages
        {7, 0, 2, 5},  {7, 1, 2, 2},                  // 7 records: 2 pages
        {0, 0, 0, 0},  {0, 2, 3, 0},                  // empty, whatever the page
        {5, 0, 1, 5},                                 // exactly one page
        {6, 1, 3, 1},  {6, 2, 3, 0},                  // list shrank under a stale page count
        {20, 0, 1, 20},                               // one page holds the whole batch
        {20, 1, 1, 5},                                // past the last page: a page's rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " records, page " << c.page << " of " << c.pageCount);
        EXPECT_EQ(c.rows, friend_rows::rowsOnPage(c.count, c.page, c.pageCount, 5));
    }
    // The division rounds up, so 12 records need 3 pages, but an exact multiple adds no empty page
    // and an empty list has 0 pages, not 1.
    EXPECT_EQ(3, friend_rows::pageCountFor(12, 5));
    EXPECT_EQ(2, friend_rows::pageCountFor(10, 5));
    EXPECT_EQ(0, friend_rows::pageCountFor(0, 5));
}

TEST(FriendRowNames, ShortNamesKeepWholeCharacters) {
    struct Case {
        std::string name, shown;
    };
    // The limit is 8 bytes, not 8 letters, and the dots come on top of it, so a cut name can reach
    // 11 bytes. In the last case seven letters and one character make 9 bytes; cutting at 8 would
    // keep half the character, so the cut falls back to 7.
    const Case cases[] = {
        {"", ""},
        {"abcdefgh", "abcdefgh"},
        {"abcdefghij", "abcdefgh..."},
        {kFiveHanzi.substr(0, 8), kFiveHanzi.substr(0, 8)},   // four characters fit
        {kFiveHanzi, kFiveHanzi.substr(0, 8) + "..."},        // the fifth is replaced
        {"abcdefg" + kFiveHanzi.substr(0, 2), "abcdefg..."},  // never half a character
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, friend_rows::shortName(c.name)) << c.name;
}

// Tests put records into the CPersonalInforPool singleton, and the adapters, built from gui and
// farm alone, find them there. The add helpers return the record so that a test can compare a
// row's param with it by pointer.
class FriendListsTest : public TestSupport::UiGlFixture {
protected:
    void SetUp() override {
        UiGlFixture::SetUp();
        auto* statue = new STATUE;
        statue->id = kKnownStatue;
        // This has to name a picture the UI pack holds, since a test expects the head of a known
        // statue to have a texture.
        statue->iconFile = "button.png";
        statue->pictureDir = kUIPackPath;
        StatuesPool::getInstance()->put(statue);
        pool = CPersonalInforPool::getInstance();
    }

    FRIEND_IMPORTING_RSP_INFO* addPlayer(const std::string& name, int level, bool added = false) {
        auto* p = new FRIEND_IMPORTING_RSP_INFO;
        // Taken before the record goes in, so the first player gets 1000 and the second 1001; the
        // ids stay distinct as long as the list only grows.
        p->userID = 1000 + pool->getFriendImportingRspInfos().size();
        p->displayName = name;
        p->value1 = level;
        p->statueID = kKnownStatue;
        p->addedFlag = added ? 1 : 0;
        pool->putFriendImportingRspInfos(p);
        return p;
    }
    FRIEND_FARM_INFOR* addFound(const std::string& name, int level, bool added, int statue = kKnownStatue) {
        auto* f = new FRIEND_FARM_INFOR;
        f->displayName = name;
        f->value1 = level;
        f->statueID = statue;
        f->addedFlag = added ? 1 : 0;
        pool->putMoreFriendsInfo(f);
        return f;
    }

    static std::string textOf(G_View* row, int id) {
        auto* text = dynamic_cast<G_TextView*>(row->getViewById(id));
        return text ? text->getText() : "<none>";
    }
    // Reads the layout params rather than the absolute rectangle, so it works on rows that were
    // never attached to the screen or laid out.
    static int nameX(G_View* row) { return row->getViewById(friend_rows::kNameId)->getLayoutParams()->getX(); }
    // A one-column grid of `adapter` on the screen, laid out and drawn, its
    // picture kept under `shot`. The test removes it before the adapter goes.
    G_GridView* showGrid(CFriendImportingRstAdapter& adapter, const std::string& shot) {
        auto* grid = new G_GridView();
        grid->setNumColumns(1);
        root->addView(grid, new G_AbsoluteLayoutParams(300, 160, 20, 20));
        grid->setAdapter(&adapter, true);
        layout();
        frame();
        frame();
        // The picture is only written out; the checks read the views and single pixels, not this
        // image.
        gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/" + shot);
        return grid;
    }

    CPersonalInforPool* pool = nullptr;
};

// A single row view is refilled through both modes, because whatever one mode hides, moves or
// disables has to be put back by the next fill.
TEST_F(FriendListsTest, ImportResultRowsFollowTheModeOnReusedRows) {
    FRIEND_IMPORTING_RSP_INFO* player = addPlayer("abcdefghij", 12);
    addPlayer("done", 3, true);
    // The name stays unset on purpose: the row must then show str_unknown_friend_name.
    auto* contact = new ADDR_BOOK_ENTRY;
    contact->email = "a@b.cn";
    auto* invited = new ADDR_BOOK_ENTRY;
    invited->name = kFiveHanzi;
    invited->email = "c@d.cn";
    invited->invited = true;
    pool->getAddrBookEntries().push_back(contact);
    pool->getAddrBookEntries().push_back(invited);

    CFriendImportingRstAdapter adapter(gui, farm);
    // The one page count serves both modes. Page 0 is then the last page and holds every record,
    // two in either list.
    adapter.setPageCount(1);
    EXPECT_EQ(2, adapter.getCount());
    G_View* row = adapter.getView(0, nullptr, nullptr);
    G_View* head = row->getViewById(friend_rows::kHeadId);
    // Taken while the row is in player mode, as the base for the checks below: contact rows have
    // no head and their name sits 10 further left.
    const int playerX = nameX(row);
    EXPECT_TRUE(head->isVisible());
    EXPECT_NE(nullptr, head->getTexture());
    EXPECT_EQ("abcdefgh...", textOf(row, friend_rows::kNameId));
    EXPECT_EQ("12\xBC\xB6", textOf(row, friend_rows::kSecondTextId));
    // The tag says which action the row's button asks for and the param which record it concerns;
    // both must change with the mode.
    EXPECT_EQ(AddImportedPlayer, row->getTag());
    EXPECT_EQ(player, row->getParam());
    EXPECT_TRUE(row->getViewById(friend_rows::kButtonId)->isEnable());

    // An added player disables the button and leaves the row's earlier tag.
    adapter.getView(1, row, nullptr);
    EXPECT_FALSE(row->getViewById(friend_rows::kButtonId)->isEnable());
    EXPECT_EQ(player, row->getParam());

    adapter.setMode(false);
    EXPECT_EQ(2, adapter.getCount());
    adapter.getView(0, row, nullptr);
    EXPECT_FALSE(head->isVisible());
    EXPECT_EQ(playerX - 10, nameX(row));
    EXPECT_EQ(std::string(str_invite_friend2), textOf(row, friend_rows::kButtonId));
    EXPECT_EQ(std::string(str_unknown_friend_name), textOf(row, friend_rows::kNameId));
    EXPECT_EQ("a@b.cn", textOf(row, friend_rows::kSecondTextId));
    EXPECT_EQ(InviteContact, row->getTag());
    EXPECT_EQ(contact, row->getParam());
    EXPECT_TRUE(row->getViewById(friend_rows::kButtonId)->isEnable());
    adapter.getView(1, row, nullptr);  // the same layout again: nothing moves
    // The shift belongs to the change of layout, not to each fill; applied again it would give
    // playerX - 20.
    EXPECT_EQ(playerX - 10, nameX(row));
    EXPECT_EQ(kFiveHanzi.substr(0, 8) + "...", textOf(row, friend_rows::kNameId));
    // An entry already invited disables the button just as an added player does.
    EXPECT_FALSE(row->getViewById(friend_rows::kButtonId)->isEnable());

    adapter.setMode(true);
    adapter.getView(0, row, nullptr);
    EXPECT_TRUE(head->isVisible());
    // Going back must undo the shift exactly, or a row would drift with each change of mode.
    EXPECT_EQ(playerX, nameX(row));
    EXPECT_EQ(std::string(str_add_friend), textOf(row, friend_rows::kButtonId));
}

TEST_F(FriendListsTest, ImportResultCountsAndEmptiness) {
    CFriendImportingRstAdapter adapter(gui, farm);
    EXPECT_TRUE(adapter.isEmpty());
    EXPECT_EQ(0, adapter.getCount());
    for (int i = 0; i < 12; ++i) addPlayer("p" + std::to_string(i), i);
    adapter.setPageCount(friend_rows::pageCountFor(12, adapter.getPageSize()));
    const int expected[] = {5, 5, 2};
    for (int page = 0; page < 3; ++page) {
        adapter.setCurrentPage(page);
        EXPECT_EQ(expected[page], adapter.getCount()) << "page " << page;
    }
    adapter.setCurrentPage(2);
    // getView takes a position within the current page: position 1 on page 2 is record 2 * 5 + 1 =
    // 11.
    EXPECT_EQ("p11", textOf(adapter.getView(1, nullptr, nullptr), friend_rows::kNameId));
    // The current page is still 2 and the page count 3 here, so an empty address book has to give
    // 0 rows whatever page was left selected.
    adapter.setMode(false);  // nobody to invite
    EXPECT_TRUE(adapter.isEmpty());
    EXPECT_EQ(0, adapter.getCount());
}

TEST_F(FriendListsTest, MoreFriendsRowsShowTheButtonOrTheAddedText) {
    FRIEND_FARM_INFOR* added = addFound(kFiveHanzi, 30, true);
    FRIEND_FARM_INFOR* fresh = addFound("bob", 4, false, 999);
    for (int i = 0; i < 5; ++i) addFound("x", 1, false);

    CMoreFriendsAdapter adapter(gui, farm);
    adapter.setPageCount(friend_rows::pageCountFor(7, adapter.getPageSize()));
    EXPECT_EQ(5, adapter.getCount());
    adapter.setCurrentPage(1);
    EXPECT_EQ(2, adapter.getCount());
    // Back to the first page, so that positions 0 and 1 below are `added` and `fresh`; on page 1
    // they would be records 5 and 6.
    adapter.setCurrentPage(0);

    G_View* row = adapter.getView(0, nullptr, nullptr);
    G_View* button = row->getViewById(friend_rows::kButtonId);
    G_View* status = row->getViewById(friend_rows::kStatusTextId);
    EXPECT_EQ(kFiveHanzi.substr(0, 8) + "...", textOf(row, friend_rows::kNameId));
    EXPECT_EQ("30\xBC\xB6", textOf(row, friend_rows::kSecondTextId));
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(std::string(str_friend_added), textOf(row, friend_rows::kStatusTextId));
    // Unlike the import rows, an added friend here hides the button behind a status text, and the
    // row still receives its own tag and param.
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(AddSearchedFriend, row->getTag());
    EXPECT_EQ(added, row->getParam());

    // The same row goes from added to not added, so both visibilities must be set on each fill,
    // not only when a friend is added.
    adapter.getView(1, row, nullptr);
    EXPECT_FALSE(status->isVisible());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnable());
    EXPECT_EQ(fresh, row->getParam());
    // A statue the table lacks leaves the head without a picture.
    EXPECT_EQ(nullptr, row->getViewById(friend_rows::kHeadId)->getTexture());

    // The adapter counts the pool's list at each call: it is empty at once, without being told,
    // although its page count is still 2.
    pool->releaseMoreFriends();
    EXPECT_TRUE(adapter.isEmpty());
    EXPECT_EQ(0, adapter.getCount());
}

TEST_F(FriendListsTest, ADrawnPageOfImportResults) {
    for (int i = 0; i < 7; ++i) addPlayer("player" + std::to_string(i), 10 + i, i == 2);
    CFriendImportingRstAdapter adapter(gui, farm);
    adapter.setPageCount(friend_rows::pageCountFor(7, adapter.getPageSize()));
    G_GridView* grid = showGrid(adapter, "import_result_page.png");

    ASSERT_EQ(5, adapter.getCount());
    int shownRows = 0;
    for (int i = 0; i < static_cast<int>(grid->getChildCount()); ++i) shownRows += grid->getChildView(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(5, shownRows);
    expectTexturesInPack(grid);
    // The first row's button shows its face colour where no text covers it.
    G_View* button = grid->getChildView(0)->getViewById(friend_rows::kButtonId);
    // Rectangles count y upwards and their far edges are exclusive, so y2 - 1 is the button's top
    // pixel row. With y2 = 100 the sample is taken at 96, two pixels in from the left edge.
    const Rect& r = button->getAbsoluteRect();
    // Red sits in the highest byte and alpha in the lowest: 0x11223344 gives 0x11, 0x22, 0x33, and
    // the comparison replaces the alpha with 255.
    const uint32_t face = FileWriters::findUiPicture("button.png")->rgba;
    const TestSupport::Pixel got = gl->pixel(r.x1 + 2, r.y2 - 1 - 3);
    EXPECT_TRUE(TestSupport::near(got, TestSupport::Pixel{uint8_t(face >> 24), uint8_t(face >> 16), uint8_t(face >> 8), 255}, 4))
        << int(got.r) << "," << int(got.g) << "," << int(got.b);
    root->removeView(grid);  // before the adapter it asks goes
}

TEST_F(FriendListsTest, TextsAreCutToTheWidthTheyMayTake) {
    // Never added to the screen; it only measures text, so the widths below follow the font in use
    // instead of fixed numbers.
    G_TextView view;
    const int a = view.lineWidth("a");
    const int c = view.lineWidth(kEllipsis);  // every double-byte character
    ASSERT_GT(a, 0);
    // The second case needs this: "abcdef" takes 6a and must not fit in c + 3a, which holds only
    // when 3a > c.
    ASSERT_GT(3 * a, c);
    const std::string zhang = kFiveHanzi.substr(0, 2);
    // The cases count each Latin letter as wide as "a". With a = 6 and c = 12, "ab", the character
    // and the mark need 12 + 12 + 12 = 36: at 35 the whole character is dropped, at 36 it stays.
    // When even the mark is too wide, as at c - 1, it is still returned.
    const struct {
        std::string text;
        int width;
        std::string shown;
    } cases[] = {
        {"abcdef", 6 * a, "abcdef"},              // fits exactly
        {"abcdef", c + 3 * a, "abc" + kEllipsis},  // the mark takes the room of the rest
        {"abcdef", c + 3 * a - 1, "ab" + kEllipsis},
        {"abcdef", c - 1, kEllipsis},             // no character fits: the mark alone
        {"ab" + zhang + "cdef", c + 2 * a + c - 1, "ab" + kEllipsis},  // never half a character
        {"ab" + zhang + "cdef", c + 2 * a + c, "ab" + zhang + kEllipsis},
        {"", 0, ""},
    };
    for (const auto& k : cases) EXPECT_EQ(k.shown, friend_rows::fitText(view, k.text, k.width)) << k.text << " in " << k.width;
}

TEST_F(FriendListsTest, ALongEmailEndsWhereTheInviteButtonBegins) {
    const std::string longEmail = "zhangsan.of.the.green.valley.ranch@example.com";
    auto* contact = new ADDR_BOOK_ENTRY;
    contact->name = "zhang";
    contact->email = longEmail;
    auto* shortOne = new ADDR_BOOK_ENTRY;
    shortOne->email = "a@b.cn";
    pool->getAddrBookEntries().push_back(contact);
    pool->getAddrBookEntries().push_back(shortOne);

    CFriendImportingRstAdapter adapter(gui, farm);
    adapter.setMode(false);
    adapter.setPageCount(1);
    // The cut depends on where the button lies, and that is known only once the grid has been laid
    // out and drawn.
    G_GridView* grid = showGrid(adapter, "import_result_emails.png");

    G_View* row = grid->getChildView(0);
    auto* email = dynamic_cast<G_TextView*>(row->getViewById(friend_rows::kSecondTextId));
    ASSERT_NE(nullptr, email);
    const int buttonLeft = row->getViewById(friend_rows::kButtonId)->getAbsoluteRect().x1;
    const std::string shown = email->getText();
    // At least one byte of the address must survive. This also keeps the unsigned subtraction in
    // the next line from wrapping round.
    ASSERT_GT(shown.size(), kEllipsis.size());
    const std::string kept = shown.substr(0, shown.size() - kEllipsis.size());
    EXPECT_EQ(kEllipsis, shown.substr(kept.size()));
    EXPECT_EQ(longEmail.substr(0, kept.size()), kept);
    // The drawn line ends before the button, and one more letter would not
    // have fitted.
    ASSERT_EQ(1u, email->getFonts().size());
    // The checks below read entry 0 alone, hence the demand for exactly one entry above.
    const Rect& drawn = email->getFonts()[0]->getClippedRect();
    EXPECT_LE(drawn.x2, buttonLeft);
    // Together with the line before, this pins the cut from both sides: with the button at 200 and
    // an "m" 6 wide, the text must end between 195 and 200.
    EXPECT_GT(drawn.x2 + email->lineWidth("m"), buttonLeft);
    // The drawn width equals the full width of the shown text, so the line ends there because the
    // string was shortened, not because drawing clipped it.
    EXPECT_EQ(email->getAbsoluteRect().x1 + email->lineWidth(shown), drawn.x2);
    // The record keeps the whole address for the invitation.
    EXPECT_EQ(longEmail, contact->email);
    EXPECT_EQ(contact, row->getParam());
    EXPECT_EQ("a@b.cn", textOf(grid->getChildView(1), friend_rows::kSecondTextId));

    // A row laid out already cuts at once when it shows another record, and
    // a short address that follows a cut one shows whole.
    adapter.getView(1, row, grid);
    EXPECT_EQ("a@b.cn", textOf(row, friend_rows::kSecondTextId));
    adapter.getView(0, row, grid);
    // The same cut as the first time, though the row held the short address in between: the text
    // is worked out from the record, not from what the view last showed.
    EXPECT_EQ(shown, textOf(row, friend_rows::kSecondTextId));
    root->removeView(grid);
}

}  // namespace
