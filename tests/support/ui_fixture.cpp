/*
 * Brings up the whole interface around each test, drives it one frame at a time and takes it down
 * again. The resource directory lasts for a test suite, and each test makes it the working
 * directory before anything opens a relative path. Clicks are queued in the event manager and take
 * effect in frame(), which dispatches them and, when there is a GL context, draws. The network
 * bench starts its server and protocol client after the base set-up and stops them before the base
 * tear-down, because replies are applied to objects the base owns.
 */
#include "tests/support/scene_stand_ins.h"
#include "tests/support/ui_fixture.h"

#include <GL/gl.h>


#include "client/game/data_ocean.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "protocol/request_packet.h"
#include "client/ui/farm_ui.h"
#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"

namespace TestSupport {

using namespace FileWriters;

void registerUiFonts() {
    for (const FileWriters::UiFontFile& f : FileWriters::uiFontFiles()) {
        if (f.chinese)
            Korrin::G_ImageFont::addChineseLib(f.path.c_str(), f.width, f.height, f.size, f.style);
        else
            Korrin::G_ImageFont::addAsciiLib(f.path.c_str(), f.width, f.height, f.size, f.style);
    }
}

namespace {

// Null outside a running suite; SetUp refuses to go on without it.
TempDir* sResources = nullptr;

// Appends in depth-first order and keeps duplicates. The casts are separate tests rather than
// alternatives, so a view of several kinds adds the pictures of each. The pointers are borrowed
// from the views.
void collectTextures(Korrin::G_View* v, std::vector<Korrin::G_ABaseTexture*>& out) {
    if (v->getTexture()) out.push_back(v->getTexture());
    if (auto* b = dynamic_cast<Korrin::G_Button*>(v)) {
        if (b->getTexMouseDown()) out.push_back(b->getTexMouseDown());
        if (b->getTexMouseMove()) out.push_back(b->getTexMouseMove());
    }
    if (auto* blink = dynamic_cast<Korrin::G_BlinkView*>(v)) {
        for (int i = 0; i < blink->getPictureCount(); ++i) out.push_back(blink->getPicture(i));
    }
    if (auto* group = dynamic_cast<Korrin::G_ViewGroup*>(v)) {
        for (Korrin::G_View* child : group->getInsertionOrder()) collectTextures(child, out);
    }
}

}  // namespace

void UiFixture::SetUpTestSuite() {
    // A directory that is already there is kept, so a repeated call does not write the pack again.
    if (sResources) return;
    sResources = new TempDir();
    ASSERT_TRUE(writeUiResources(sResources->path()));
}

void UiFixture::TearDownTestSuite() {
    delete sResources;
    sResources = nullptr;
}

void UiFixture::SetUp() {
    // A fatal failure leaves only this function, and gtest still calls TearDown. Members not
    // reached by then are null, which delete and reset() accept.
    ASSERT_NE(sResources, nullptr);
    mDir = std::make_unique<ScopedWorkingDir>(sResources->path());
    ASSERT_TRUE(mDir->entered());
    if (mWithGL) {
        gl = std::make_unique<OffscreenGL>(kScreenW, kScreenH);
        ASSERT_TRUE(gl->ok());
        // Weights the drawn colour by its alpha over what is there: white at alpha 128 over black
        // gives about 128 in each channel.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    {
        CaptureStdout quiet;
        root = Korrin::G_DataOcean::getInstance()->getGUIEntityPool()->getViewRoot();
        events = Korrin::G_EventManager::getInstance();
        gui = Korrin::G_GUIManager::getInstance();
        registerUiFonts();
    }
    input = G_WinUserInput::getInstance();
    mEntityManager = new StandInEntityManager();
    mNetOwner = new StandInNetOwner();
    farm = new CFarmScriptInterface(mEntityManager, mNetOwner);
    farm->setUserInput(input);
    layout();
}

void UiFixture::TearDown() {
    // The built interface was given farm as its collaborator, so it goes before farm does.
    delete CFarmUI::getInstance();
    delete farm;
    delete mNetOwner;
    delete mEntityManager;  // with the game data ocean it made
    delete input;
    {
        CaptureStdout quiet;
        delete Korrin::G_GUIManager::existingInstance();  // also releases the font libraries
        delete events;
        delete Korrin::G_DataOcean::getInstance();  // with every pool, so the next test starts afresh
    }
    farm = nullptr;
    input = nullptr;
    gui = nullptr;
    events = nullptr;
    root = nullptr;
    // The context outlives the engine objects, so a GL call made while they are destroyed still
    // finds one.
    gl.reset();
    mDir.reset();
}

void UiFixture::layout() {
    CaptureStdout quiet;
    gui->requestLayout(kScreenW, kScreenH);
}

void UiFixture::frame(double elapsed) {
    // Held over both dispatch and drawing, so event handlers run with the engine lock already
    // taken.
    Korrin::EngineLockGuard lock;
    events->processEvent();
    if (gl) {
        // Clearing to opaque black keeps the previous frame out of what pixelAt() reads.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        gui->draw(elapsed);
    }
}

// The position comes from the last layout, so call layout() after moving a view. A rectangle from
// (100,200) to (140,230) is clicked at (120,215). Press and release are both queued before the one
// frame that dispatches them.
void UiFixture::click(Korrin::G_View* v) {
    ASSERT_NE(v, nullptr);
    const Korrin::Rect& r = v->getAbsoluteRect();
    const int x = (r.x1 + r.x2) / 2;
    const int y = (r.y1 + r.y2) / 2;
    events->importMouseDown(x, y);
    events->importMouseUp(x, y);
    frame();
}

CFarmUI* UiFixture::buildFarmUI(std::initializer_list<void (*)(CFarmUI*)> builders) {
    CFarmUI* ui = CFarmUI::getInstance();
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure here is recorded
    // and the builders still run.
    EXPECT_TRUE(ui->createRoot(farm));
    for (auto build : builders) build(ui);
    layout();
    return ui;
}

// A view is compared before its children, so a matching parent wins over a matching child. A null
// top fails both casts and gives null.
Korrin::G_View* UiFixture::findByText(Korrin::G_View* top, const std::string& text) {
    if (auto* label = dynamic_cast<Korrin::G_TextView*>(top)) {
        if (label->getText() == text) return label;
    }
    if (auto* group = dynamic_cast<Korrin::G_ViewGroup*>(top)) {
        for (Korrin::G_View* child : group->getInsertionOrder()) {
            if (Korrin::G_View* found = findByText(child, text)) return found;
        }
    }
    return nullptr;
}

Korrin::G_View* UiFixture::view(int id) {
    Korrin::G_View* v = gui->getViewById(id);
    EXPECT_NE(v, nullptr) << "no view registered as " << id;
    return v;
}

void UiFixture::expectTexturesInPack(Korrin::G_View* top) {
    std::vector<Korrin::G_ABaseTexture*> textures;
    collectTextures(top, textures);
    for (Korrin::G_ABaseTexture* t : textures) {
        // Failures are recorded without stopping, so one run reports every bad texture. The width
        // is compared only when the pack knows the picture.
        const UiPicture* picture = findUiPicture(t->mFileName);
        EXPECT_NE(picture, nullptr) << "\"" << t->mFileName << "\" is not in the test interface pack";
        EXPECT_EQ(t->mPackageFilePath, "./resource/TUIRes.vxt") << t->mFileName;
        if (picture) {
            EXPECT_EQ(t->getWidth(), picture->width) << t->mFileName;
        }
    }
}

// 32 characters and the terminating NUL.
const char UiNetFixture::kSessionKey[] = "K0123456789abcdefghijklmnopqrstu";

UiNetFixture::UiNetFixture(bool withGL) : UiFixture(withGL) {
    responder = [](const GameRequest& r) {
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""))}, 0, false, 0};
    };
}

UiNetFixture::~UiNetFixture() = default;

void UiNetFixture::SetUp() {
    UiFixture::SetUp();
    // The server calls through the member at each request, so a responder assigned later takes
    // effect without a restart.
    server = std::make_unique<GameTestServer>([this](const GameRequest& r) { return responder(r); });
    connect();
    // Comes after connect(), which replaces the client and with it any session.
    protocol->setUserInfo(1, kSessionKey);
}

void UiNetFixture::TearDown() {
    // The workers are joined first: a reply still in flight is applied
    // through the interface, which goes only after them.
    Korrin::GFarmProtocol::destroyInstance();
    protocol = nullptr;
    delete NetToGameInterface::existingInstance();
    server.reset();
    UiFixture::TearDown();
}

void UiNetFixture::connect() {
    // Without this, getInstance() could hand back the client already in use.
    Korrin::GFarmProtocol::destroyInstance();
    protocol = Korrin::GFarmProtocol::getInstance();
    ASSERT_TRUE(protocol->setHostURL("http://127.0.0.1/farm/api"));
    // The host URL has no port; requests reach the test server because it is set as the proxy.
    ASSERT_TRUE(protocol->setProxy("127.0.0.1", server->port()));
    // Adds before returning: the first look reads 11000, the next 12000. A reconnect does not set
    // the clock back.
    protocol->setTickSource([this] { return now += 1000; });
}

std::vector<GameRequest> UiNetFixture::requestsAfter(std::size_t before, std::size_t count) {
    return requestsWithin(before, count, kHangGuard);
}

std::vector<GameRequest> UiNetFixture::requestsWithin(std::size_t before, std::size_t count,
                                                      std::chrono::milliseconds spell) {
    // With before 3 and count 2 this waits for five requests in all. The result can be longer than
    // count if more have come, or shorter if the time ran out.
    server->waitForReceived([&](const std::vector<GameRequest>& all) { return all.size() >= before + count; }, spell);
    const std::vector<GameRequest> all = server->received();
    // Keeps the iterator below from being moved past the end.
    if (all.size() <= before) return {};
    return std::vector<GameRequest>(all.begin() + static_cast<long>(before), all.end());
}

std::string UiNetFixture::body(const GameRequest& request) {
    return request.packet.size() > Korrin::kRequestHeaderSize ? request.packet.substr(Korrin::kRequestHeaderSize)
                                                              : std::string();
}

Pixel UiFixture::pixelAt(Korrin::G_View* v, int dx, int dy) {
    const Korrin::Rect& r = v->getAbsoluteRect();
    // The upper edge y2 is exclusive: for y1 500 and y2 530, dy 0 reads row 529 and dy 29 reads
    // row 500.
    return gl->pixel(r.x1 + dx, r.y2 - 1 - dy);
}

Pixel uiPictureColour(const std::string& picture) {
    // The name must be one that findUiPicture() knows. Red is in the top byte, so 0x336699CC gives
    // 51, 102, 153, and its alpha is replaced by 255.
    const uint32_t rgba = findUiPicture(picture)->rgba;
    return Pixel{static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 8),
                 255};
}

::testing::AssertionResult pixelShows(Pixel got, Pixel want, const std::string& what) {
    // Both are copies, so levelling the alpha here leaves the caller's pixels alone.
    got.a = want.a = 255;
    if (near(got, want, 3)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

}  // namespace TestSupport
