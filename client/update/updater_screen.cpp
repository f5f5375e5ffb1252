// client/update/updater_screen.cpp
// The update screen's construction: its pictures, its two built-in fonts,
// the view tree of its pages and dialogs, and the click listeners.
#include <initializer_list>
#include <string>
#include <utility>

#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/update/update_fonts.h"
#include "client/update/updater.h"
#include "client/update/updater_result_adapter.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

namespace {

using Korrin::G_RelativeLayoutParams;
using Korrin::G_View;
using Korrin::G_ViewGroup;
using Korrin::Rgb;

// GBK texts of the screen.
// "检测客户端更新情况"
constexpr const char kChecking[] = "\xbc\xec\xb2\xe2\xbf\xcd\xbb\xa7\xb6\xcb\xb8\xfc\xd0\xc2\xc7\xe9\xbf\xf6";
constexpr const char kName[] = "\xc3\xfb\xb3\xc6";              // "名称"
constexpr const char kCount[] = "\xca\xfd\xc1\xbf";             // "数量"
constexpr const char kSize[] = "\xce\xc4\xbc\xfe\xb4\xf3\xd0\xa1";  // "文件大小"
// The literal is split because a hex escape takes in every hex digit that follows: joined, "\xb2"
// and "1200" would be read as one oversized escape. kNotice1 needs no such split, since the Z
// after its escape is not a hex digit.
constexpr const char kTotal1200[] = "\xb9\xb2" "1200";          // "共1200"
constexpr const char kRunCompat[] = "\xbc\xe6\xc8\xdd\xc4\xa3\xca\xbd\xd4\xcb\xd0\xd0";  // "兼容模式运行"
constexpr const char kDownload[] = "\xcf\xc2\xd4\xd8\xb8\xfc\xd0\xc2";                 // "下载更新"
// "兼容模式运行可能无法正常进行游戏，建议下载更新"
constexpr const char kWarning[] =
    "\xbc\xe6\xc8\xdd\xc4\xa3\xca\xbd\xd4\xcb\xd0\xd0\xbf\xc9\xc4\xdc\xce\xde\xb7\xa8\xd5\xfd\xb3\xa3\xbd\xf8\xd0"
    "\xd0\xd3\xce\xcf\xb7\xa3\xac\xbd\xa8\xd2\xe9\xcf\xc2\xd4\xd8\xb8\xfc\xd0\xc2";
constexpr const char kExitGame[] = "\xcd\xcb\xb3\xf6\xd3\xce\xcf\xb7";  // "退出游戏"
constexpr const char kRetry[] = "\xd6\xd8\xca\xd4";                      // "重试"
constexpr const char kCancel[] = "\xc8\xa1\xcf\xfb";                     // "取消"
constexpr const char kOk[] = "\xc8\xb7\xb6\xa8";                         // "确定"
// "下载过程中遇到错误"
constexpr const char kErrorStart[] = "\xcf\xc2\xd4\xd8\xb9\xfd\xb3\xcc\xd6\xd0\xd3\xf6\xb5\xbd\xb4\xed\xce\xf3";
constexpr const char kNoticeTitle[] = "\xcf\xb5\xcd\xb3\xb9\xab\xb8\xe6";  // "系统公告"
constexpr const char kFriendly[] = "\xd3\xd1\xc7\xe9\xcc\xe1\xca\xbe";     // "友情提示"
// "    取消更新将可能无法正常游戏，是否确定取消？"
constexpr const char kQuestionText[] =
    "    \xc8\xa1\xcf\xfb\xb8\xfc\xd0\xc2\xbd\xab\xbf\xc9\xc4\xdc\xce\xde\xb7\xa8\xd5\xfd\xb3\xa3\xd3\xce\xcf\xb7\xa3"
    "\xac\xca\xc7\xb7\xf1\xc8\xb7\xb6\xa8\xc8\xa1\xcf\xfb\xa3\xbf";
// "本次升级需要重起客户端，升级完成将会自动运行"
constexpr const char kRestartNotice[] =
    "\xb1\xbe\xb4\xce\xc9\xfd\xbc\xb6\xd0\xe8\xd2\xaa\xd6\xd8\xc6\xf0\xbf\xcd\xbb\xa7\xb6\xcb\xa3\xac\xc9\xfd\xbc"
    "\xb6\xcd\xea\xb3\xc9\xbd\xab\xbb\xe1\xd7\xd4\xb6\xaf\xd4\xcb\xd0\xd0";
constexpr const char kHint1[] = "\xb5\xe7\xc4\xd4\xb5\xc7\xc2\xbc";  // "电脑登录"
// "下载最新的客户端"
constexpr const char kHint2[] = "\xcf\xc2\xd4\xd8\xd7\xee\xd0\xc2\xb5\xc4\xbf\xcd\xbb\xa7\xb6\xcb";
// "《Zorvo牧场》新版本发布，该版本将无法进行游戏，请到官网（"
constexpr const char kNotice1[] =
    "\xa1\xb6Zorvo\xc4\xc1\xb3\xa1\xa1\xb7\xd0\xc2\xb0\xe6\xb1\xbe\xb7\xa2\xb2\xbc\xa3\xac\xb8\xc3\xb0\xe6\xb1\xbe"
    "\xbd\xab\xce\xde\xb7\xa8\xbd\xf8\xd0\xd0\xd3\xce\xcf\xb7\xa3\xac\xc7\xeb\xb5\xbd\xb9\xd9\xcd\xf8\xa3\xa8";
// "）下载最新客户端。"
constexpr const char kNotice2[] = "\xa3\xa9\xcf\xc2\xd4\xd8\xd7\xee\xd0\xc2\xbf\xcd\xbb\xa7\xb6\xcb\xa1\xa3";

const Rgb kBlack(0.0f, 0.0f, 0.0f);
const Rgb kGrey(0.3f, 0.3f, 0.3f);
const Rgb kRed(1.0f, 0.0f, 0.0f);
const Rgb kWhite(1.0f, 1.0f, 1.0f);

// Brace lists depend on this field order: Margins{50, 0, 0, 50} is 50 on the left and 50 at the
// bottom, not at the top.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Shorthands for a margin on one edge, with the other three left at 0.
Margins left(int v) { return {v, 0, 0, 0}; }
Margins top(int v) { return {0, v, 0, 0}; }
Margins right(int v) { return {0, 0, v, 0}; }
Margins bottom(int v) { return {0, 0, 0, v}; }

using Rules = std::initializer_list<std::pair<int, G_View*>>;

// One view of the table: parameters, rules and margins, added to its parent
// and, for id 0 or more, registered.
class ScreenBuilder {
public:
    // The manager is only borrowed, to register views by id; the builder keeps no list of what it
    // makes.
    explicit ScreenBuilder(Korrin::G_GUIManager* gui) : mGUI(gui) {}

    // Each rule pairs a placement constant with the view it refers to, so an anchor must exist
    // before the views placed against it. The view comes back with its own type, so a caller can
    // keep it as a later anchor or chain a call such as setVisible(false).
    template <class V>
    V* put(G_ViewGroup* parent, V* view, int width, int height, int x, int y, Rules rules, Margins m = {},
           int id = -1) {
        // Each view gets a parameter object of its own, as its rules and margins belong to that
        // view alone.
        auto* params = new G_RelativeLayoutParams(width, height, x, y);
        for (const auto& rule : rules) params->addRule(rule.first, rule.second);
        params->setMargin(m.left, m.top, m.right, m.bottom);
        parent->addView(view, params);
        // The default of -1 leaves a view in the tree without an id. Any view the flow has to
        // reach later needs its ViewId here.
        if (id >= 0) mGUI->registerView(id, view);
        return view;
    }

    // Makes the view only; size, place and id come from put(), which must follow for it to appear
    // in the tree.
    Korrin::G_TextView* text(const std::string& content, Rgb colour) {
        auto* view = new Korrin::G_TextView();
        view->setText(content);
        view->setTextColor(colour);
        return view;
    }

    // The button knows its action only through the listener, so every call site passes a new
    // listener carrying that button's own number or target.
    Korrin::G_Button* button(const std::string& content, Rgb colour, Korrin::G_ABaseTexture* normal,
                             Korrin::G_ABaseTexture* pressed, Korrin::G_MouseListener* listener) {
        auto* view = new Korrin::G_Button();
        view->setTexture(normal);
        view->setTexMouseDown(pressed);
        view->setText(content);
        view->setTextColor(colour);
        view->addMouseListener(listener);
        return view;
    }

    G_View* picture(Korrin::G_ABaseTexture* texture, float alpha, bool clickable) {
        auto* view = new G_View();
        view->setTexture(texture);
        view->setAlpha(alpha);
        view->setClickable(clickable);
        return view;
    }

    Korrin::G_RelativeLayout* page(float alpha) {
        auto* view = new Korrin::G_RelativeLayout();
        view->setAlpha(alpha);
        return view;
    }

private:
    Korrin::G_GUIManager* mGUI;
};

// The pictures of the screen, in the order they are registered.
struct ScreenPictures {
    // All pictures are null until initiateUIs registers them, so the struct must be filled before
    // it is passed to the page functions.
    Korrin::G_ABaseTexture* bg = nullptr;
    Korrin::G_ABaseTexture* buttonDown = nullptr;
    Korrin::G_ABaseTexture* buttonUp = nullptr;
    Korrin::G_ABaseTexture* progressFront = nullptr;
    Korrin::G_ABaseTexture* progressBack = nullptr;
    Korrin::G_ABaseTexture* littlePanel = nullptr;
    Korrin::G_ABaseTexture* dialogUp = nullptr;
    Korrin::G_ABaseTexture* dialogDown = nullptr;
    Korrin::G_ABaseTexture* resumeUp = nullptr;
    Korrin::G_ABaseTexture* resumeDown = nullptr;
    Korrin::G_ABaseTexture* cover = nullptr;
};

// The download page: hint, error text with retry and exit, cancel, the
// current file and the progress bar with its text.
void addDownloadPage(ScreenBuilder& b, Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, const ScreenPictures& pic,
                     const std::string& hint, Updater* updater) {
    using P = G_RelativeLayoutParams;
    // The page starts hidden, while its children keep their own visibility. Showing the page
    // therefore brings up exactly those children that are not hidden themselves.
    auto* download = b.put(root, b.page(0.0f), -1, -1, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}}, {}, Updater::kDownloadPage);
    download->setVisible(false);
    b.put(download, b.picture(pic.bg, 0.5f, false), 440, 250, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}});
    b.put(download, b.text(hint, kBlack), -2, -2, 0, 0, Rules{{P::ALIGN_TOP, download}, {P::CENTER_HORIZONTAL, download}}, top(20));
    // Error text, retry and exit start hidden while cancel starts visible, so the page opens in
    // its state for a running download; the error state has to switch them.
    b.put(download, b.text(kErrorStart, kBlack), -2, -2, 0, 0, Rules{{P::CENTER_HORIZONTAL, root}, {P::CENTER_VERTICAL, root}}, {}, Updater::kErrorText)
        ->setVisible(false);
    // The last argument is all that retryPageClicked receives to tell the buttons apart, so it
    // must be unique across the screen. Retry, exit, cancel and the notice page's exit use 1 to 4,
    // which are not view ids; the buttons numbered 46 to 49 pass their own view id.
    b.put(download, b.button(kRetry, kBlack, pic.buttonUp, pic.buttonDown, new RetryPageListener(gui, updater, 1)), 80, 40, 0, 0,
          Rules{{P::ALIGN_BOTTOM, download}, {P::ALIGN_LEFT, download}}, Margins{50, 0, 0, 50}, Updater::kRetryButton)
        ->setVisible(false);
    b.put(download, b.button(kExitGame, kBlack, pic.buttonUp, pic.buttonDown, new RetryPageListener(gui, updater, 2)), 80, 40, 0, 0,
          Rules{{P::ALIGN_BOTTOM, download}, {P::ALIGN_RIGHT, download}}, Margins{0, 0, 50, 50}, Updater::kExitButton)
        ->setVisible(false);
    b.put(download, b.button(kCancel, kBlack, pic.buttonUp, pic.buttonDown, new RetryPageListener(gui, updater, 3)), 100, 40, 0, 0,
          Rules{{P::ALIGN_BOTTOM, download}, {P::CENTER_HORIZONTAL, download}}, bottom(50), Updater::kCancelButton);
    // The file name and the progress text start empty and are registered so that they can be
    // filled during a download.
    b.put(download, b.text("", kBlack), -2, -2, 0, 0, Rules{{P::CENTER_VERTICAL, download}, {P::ALIGN_LEFT, download}}, left(30), Updater::kCurrentFile);
    // Kept in a variable because the bar below is placed against it; the text must be put first.
    auto* progressText = b.put(download, b.text("", kGrey), -2, -2, 0, 0, Rules{{P::ALIGN_RIGHT, download}, {P::CENTER_VERTICAL, download}},
                               right(30), Updater::kProgressText);
    auto* bar = new Korrin::G_ProgressBar();
    bar->setBackgroundTexture(pic.progressBack);
    bar->setProgressTexture(pic.progressFront);
    b.put(download, bar, 300, 32, 0, 0, Rules{{P::BELOW, progressText}, {P::CENTER_HORIZONTAL, download}}, top(30), Updater::kProgressBar);
}

// The two modal dialogs: the cancel confirmation and the restart notice.
void addDialogs(ScreenBuilder& b, Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, const ScreenPictures& pic,
                Updater* updater) {
    using P = G_RelativeLayoutParams;
    // Cancel-confirm dialog.
    auto* confirm = new Korrin::G_RelativeLayout();
    // The dialog is a child of root, not of the download page, so hiding that page does not hide
    // the dialog with it.
    confirm->setTexture(pic.littlePanel);
    confirm->setModal(true);
    b.put(root, confirm, 320, 160, 0, 0, Rules{{P::CENTER_HORIZONTAL, root}, {P::CENTER_VERTICAL, root}}, {}, Updater::kCancelDialog);
    confirm->setVisible(false);
    // The title has no vertical rule; its y of 5 gives the distance, where the other texts use
    // margins.
    b.put(confirm, b.text(kFriendly, kGrey), -2, -2, 0, 5, Rules{{P::CENTER_HORIZONTAL, confirm}});
    auto* question = b.text(kQuestionText, kGrey);
    question->setLineSpace(5);
    question->setStyle(Korrin::TEXT_STYLE_AUTO_RETURN);
    // The question fills 50 to 100 of the dialog's height of 160. The buttons, 40 high with 15
    // beneath, fill 105 to 145, which leaves 5 between them. A taller question would run into the
    // buttons.
    b.put(confirm, question, 200, 50, 0, 0, Rules{{P::CENTER_HORIZONTAL, confirm}, {P::ALIGN_TOP, confirm}}, top(50), Updater::kQuestion);
    // The question asks whether to cancel the update, so OK carries the confirm id 47 and agrees
    // to cancelling. The button labelled cancel carries the resume id 46: it calls off the
    // cancelling, not the download. Swapping the two numbers would reverse the answers.
    b.put(confirm, b.button(kOk, kBlack, pic.dialogUp, pic.dialogDown, new RetryPageListener(gui, updater, 47)), 64, 40, 0, 0,
          Rules{{P::ALIGN_BOTTOM, confirm}, {P::ALIGN_LEFT, confirm}}, Margins{70, 0, 0, 15}, Updater::kConfirmButton);
    b.put(confirm, b.button(kCancel, kBlack, pic.resumeUp, pic.resumeDown, new RetryPageListener(gui, updater, 46)), 64, 40, 0, 0,
          Rules{{P::ALIGN_RIGHT, confirm}, {P::ALIGN_BOTTOM, confirm}}, Margins{0, 0, 70, 15}, Updater::kResumeButton);

    // Notice dialog.
    auto* noticeDialog = new Korrin::G_RelativeLayout();
    noticeDialog->setTexture(pic.littlePanel);
    noticeDialog->setModal(true);
    b.put(root, noticeDialog, 320, 160, 0, 0, Rules{{P::CENTER_HORIZONTAL, root}, {P::CENTER_VERTICAL, root}}, {}, Updater::kNoticeDialog);
    noticeDialog->setVisible(false);
    b.put(noticeDialog, b.text(kFriendly, kGrey), -2, -2, 0, 5, Rules{{P::CENTER_HORIZONTAL, noticeDialog}});
    auto* noticeText = b.text(kRestartNotice, kGrey);
    noticeText->setLineSpace(4);
    noticeText->setStyle(Korrin::TEXT_STYLE_AUTO_RETURN);
    // Top 45 and height 60 end the text at 105, exactly where the button starts (160 - 15 - 40),
    // so there is no room left for a longer notice in this box.
    b.put(noticeDialog, noticeText, 200, 60, 0, 0, Rules{{P::CENTER_HORIZONTAL, noticeDialog}, {P::ALIGN_TOP, noticeDialog}}, top(45), Updater::kNoticeText);
    b.put(noticeDialog, b.button(kOk, kBlack, pic.dialogUp, pic.dialogDown, new RetryPageListener(gui, updater, 49)), 64, 40, 0, 0,
          Rules{{P::ALIGN_BOTTOM, noticeDialog}, {P::CENTER_HORIZONTAL, noticeDialog}}, bottom(15), Updater::kNoticeButton);
}

}  // namespace

// The order matters: pictures and fonts come before the views that use them, the singletons before
// mPtrCase copies their pointers, and parents and anchors before the views placed in or against
// them. Nothing here tests mUIBuilt, so a second call would add another complete tree and replace
// mResultAdapter; the caller has to run it once.
void Updater::initiateUIs() {
    using P = G_RelativeLayoutParams;
    Korrin::G_GUIManager* gui = Korrin::G_GUIManager::getInstance();
    // Every picture is registered from the same pack with the same settings; only the file name
    // differs.
    auto picture = [gui](const char* file) { return gui->registerTexture(kUIPack, file, 2, false, 0); };
    ScreenPictures pic;
    pic.bg = picture("bg.png");
    pic.buttonDown = picture("button_down.png");
    pic.buttonUp = picture("button.png");
    pic.progressFront = picture("downLoadProcess_front.png");
    pic.progressBack = picture("downLoadProcess_back.png");
    pic.littlePanel = picture("little_panel.png");
    // The dialog buttons use the same two files as the page buttons, but through fields of their
    // own, so one set can be changed without touching the other.
    pic.dialogUp = picture("button.png");
    pic.dialogDown = picture("button_down.png");
    pic.resumeUp = picture("button.png");
    pic.resumeDown = picture("button_down.png");
    pic.cover = picture("LoginBk.png");

    mGUIManager = gui;
    mEventManager = Korrin::G_EventManager::getInstance();
    mSynchronizer = Korrin::G_ThreadSynchronizer::getInstance();
    mVersionFile = VersionFile::getInstance();
    mProtocol = Korrin::GFarmProtocol::getInstance();
    // mPtrCase holds addresses, not copies: whoever reads through it sees the live report and
    // phase words of this object. That works because Updater cannot be copied and the members stay
    // in place for its lifetime. The manager pointers are copied by value, so they must have been
    // fetched above.
    mPtrCase.report = &mReport;
    mPtrCase.guiManager = mGUIManager;
    mPtrCase.eventManager = mEventManager;
    mPtrCase.versionFile = mVersionFile;
    mPtrCase.protocol = mProtocol;
    // These point at the atomics themselves, so a store through mPtrCase from another thread is
    // seen by the frame without a lock.
    mPtrCase.phraseEntering = &mUpdaterPhraseEntering;
    mPtrCase.phraseNow = &mUpdaterPhraseNow;
    // Downloads and a failed check report here from now on.
    setUpdaterCallbacks(this);
    // The hook is a plain function without an object, so checkFailed is static and looks the
    // instance up when it is called.
    NetToGameInterface::getInstance()->setUpdateCheckFailedHook(&Updater::checkFailed);

    // Both fonts are added before the first text view is made. Each table is passed with its byte
    // count, and the two must change together.
    Korrin::G_ImageFont::addAsciiLib(kUpdateAsciiFont, 8, 16, 12, 1, kUpdateAsciiFontBytes);
    Korrin::G_ImageFont::addChineseLib(kUpdateChineseFont, 16, 16, 12, 1, kUpdateChineseFontBytes);

    ScreenBuilder b(gui);
    auto* root = new Korrin::G_RelativeLayout();
    root->setColor(kWhite);
    gui->addContentView(root);
    // Registered by hand because put() needs a parent and root has none among the screen's views.
    // Id 0 is root's alone; ViewId starts at 3.
    gui->registerView(0, root);
    const std::string site = kSiteAddress;
    // Built once and shown on both the choice page and the download page, so the two cannot
    // differ.
    const std::string hint = std::string(kHint1) + site + kHint2;

    // Cover layer.
    auto* coverLayer = b.put(root, b.page(1.0f), -1, -1, 0, 0, Rules{{P::CENTER_HORIZONTAL, root}, {P::CENTER_VERTICAL, root}}, {}, kCover);
    // From here on every page and dialog is hidden as it is built, except the checking page. That
    // matches the initial entering phase, UPDATER_PHRASE_CHECKING.
    coverLayer->setVisible(false);
    b.put(coverLayer, b.picture(pic.cover, 1.0f, false), 800, 480, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}});

    // Checking page.
    auto* checking = b.put(root, b.page(0.0f), -1, -1, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}}, {}, kCheckingPage);
    b.put(checking, b.picture(pic.bg, 0.5f, true), 440, 250, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}});
    // Kept as the anchor for the dots, which follow the label's right edge.
    auto* label = b.put(checking, b.text(kChecking, kBlack), -2, -2, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}}, {}, kCheckingLabel);
    const char* dots[] = {".", "..", "..."};
    // The three texts share one place right of the label and differ only in length, so they
    // overlap and are meant to be shown in turn. Ids follow the index: "." gets 3, ".." gets 4 and
    // "..." gets 5, which relies on kDot1 to kDot3 being consecutive.
    for (int i = 0; i < 3; ++i) {
        b.put(checking, b.text(dots[i], kBlack), -2, -2, 0, 0, Rules{{P::RIGHT_OF, label}, {P::CENTER_VERTICAL, root}}, left(10), kDot1 + i);
    }

    // Choice page.
    auto* choice = b.put(root, b.page(0.0f), -1, -1, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}}, {}, kChoicePage);
    choice->setVisible(false);
    b.put(choice, b.picture(pic.bg, 0.5f, false), 440, 250, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}});
    b.put(choice, b.text(hint, kBlack), -2, -2, 0, 0, Rules{{P::ALIGN_TOP, choice}, {P::CENTER_HORIZONTAL, choice}}, top(30));
    // The column is stacked from the page's top: the header takes 60 to 80, the grid starts 20
    // below it and takes 100 to 180, and the total follows 5 further down at 185. Moving the
    // header moves both of the others, as the grid hangs from it and the total from the grid.
    auto* header = b.put(choice, b.page(0.0f), -1, 20, 0, 0, Rules{{P::ALIGN_TOP, choice}, {P::CENTER_HORIZONTAL, choice}}, top(60));
    // The headings stand left, middle and right in the order of the adapter's row texts: kind,
    // count, size. A change to one side needs the same change in newRow().
    b.put(header, b.text(kName, kBlack), -2, -2, 0, 0, Rules{{P::ALIGN_LEFT, header}, {P::CENTER_VERTICAL, header}}, left(30));
    b.put(header, b.text(kCount, kBlack), -2, -2, 0, 0, Rules{{P::CENTER_VERTICAL, header}, {P::CENTER_HORIZONTAL, header}});
    b.put(header, b.text(kSize, kBlack), -2, -2, 0, 0, Rules{{P::ALIGN_RIGHT, header}, {P::CENTER_VERTICAL, header}}, right(20));
    auto* grid = new Korrin::G_GridView();
    grid->setNumColumns(1);
    grid->setPadding(10, 10, 20, 0);
    grid->setVerticalSpace(16);
    grid->setAlpha(0.0f);
    b.put(choice, grid, -1, 80, 0, 0, Rules{{P::BELOW, header}, {P::CENTER_HORIZONTAL, choice}}, top(20), kSummaryGrid);
    // The adapter starts without records, so the grid has no rows until setRecords is called. The
    // pointer is kept in a member for that later call.
    mResultAdapter = new UpdaterResultAdapter(gui);
    grid->setAdapter(mResultAdapter, true);
    // The figure is only the initial content; the view is registered as kTotalSize so that the
    // real total can replace it.
    b.put(choice, b.text(kTotal1200, kBlack), -2, -2, 0, 0, Rules{{P::BELOW, grid}, {P::ALIGN_RIGHT, choice}}, Margins{0, 5, 30, 0}, kTotalSize);
    b.put(choice, b.button(kRunCompat, kBlack, pic.buttonUp, pic.buttonDown, new UpdaterRunCompatibleListener(gui, this)), 120, 40, 0, 0,
          Rules{{P::ALIGN_BOTTOM, choice}, {P::ALIGN_RIGHT, choice}}, Margins{0, 0, 50, 50}, kRunButton);
    b.put(choice, b.button(kDownload, kBlack, pic.buttonUp, pic.buttonDown, new UpdaterDownLoadListener(gui, this)), 120, 40, 0, 0,
          Rules{{P::ALIGN_BOTTOM, choice}, {P::ALIGN_LEFT, choice}}, Margins{50, 0, 0, 50}, kDownloadButton);
    b.put(choice, b.text(kWarning, kRed), -2, -2, 0, 0, Rules{{P::CENTER_HORIZONTAL, choice}, {P::ALIGN_BOTTOM, choice}}, bottom(15));
    auto* choiceExit = b.put(choice, b.button(kExitGame, kGrey, pic.buttonUp, pic.buttonDown, new RetryPageListener(gui, this, 48)), 100, 40,
                             0, 0, Rules{{P::ALIGN_BOTTOM, choice}, {P::CENTER_HORIZONTAL, choice}}, Margins{50, 0, 0, 50}, kChoiceExitButton);
    // Starts hidden, so the page opens with just the download and compatible-mode buttons.
    choiceExit->setVisible(false);

    // The helpers are free functions outside the class, so they get `this` for their listeners and
    // use only public names such as the ViewId values.
    addDownloadPage(b, gui, root, pic, hint, this);

    // System-notice page.
    auto* noticePage = b.put(root, b.page(0.0f), -1, -1, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}}, {}, kNoticePage);
    noticePage->setVisible(false);
    b.put(noticePage, b.picture(pic.bg, 0.5f, false), 440, 250, 0, 0, Rules{{P::CENTER_VERTICAL, root}, {P::CENTER_HORIZONTAL, root}});
    b.put(noticePage, b.text(kNoticeTitle, kBlack), -2, -2, 0, 0, Rules{{P::ALIGN_TOP, noticePage}, {P::CENTER_HORIZONTAL, noticePage}}, top(50));
    auto* notice = b.text(std::string(kNotice1) + site + kNotice2, kBlack);
    notice->setLineSpace(8);
    notice->setStyle(Korrin::TEXT_STYLE_AUTO_RETURN);
    // The notice must be put before the exit button, which takes its horizontal centre from it. As
    // the notice is itself centred on the page, the button ends up centred on the page too.
    b.put(noticePage, notice, 400, 80, 0, 0, Rules{{P::CENTER_VERTICAL, noticePage}, {P::CENTER_HORIZONTAL, noticePage}});
    b.put(noticePage, b.button(kExitGame, kBlack, pic.buttonUp, pic.buttonDown, new RetryPageListener(gui, this, 4)), 100, 40, 0, 0,
          Rules{{P::ALIGN_BOTTOM, noticePage}, {P::CENTER_HORIZONTAL, notice}}, bottom(50), kNoticeExitButton);

    // The dialogs are added to root after all the pages they open over.
    addDialogs(b, gui, root, pic, this);

    // Layout is requested once, when the tree is complete and every anchor named in a rule is in
    // it.
    root->requestLayout();
    // Set last, so a true value means that the views, the adapter and the pointers above are all
    // in place.
    mUIBuilt = true;
}

void Updater::checkFailed() {
    // Uses existingInstance, not getInstance, so a check that fails when there is no updater is
    // dropped instead of creating one. Code 2 marks a failed check and keeps it apart from a
    // failed download, which reports 6.
    if (Updater* updater = existingInstance()) updater->onError(2);
}
