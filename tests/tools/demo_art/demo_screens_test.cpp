// The demo farm and its main panels drawn offscreen through the game's own
// frames with the demo's drawn art, against the demo world served in this
// process (127.0.0.1, a port it chose): my farm, the shop, the storehouse
// and the bag, each written as a PNG into the build tree. No picture the
// game asks for is missing, and the sky fills the view above the meadow.
// The pen is also drawn at its first three grades, upgraded through the
// world's own reply, so that an upgraded pen can be looked at; and the
// slot-4 ornament as the spring windmill and as the autumn one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/scene_status_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/hud/small_panels.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/ui_ids.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_scene.h"
#include "tests/support/offscreen_gl.h"
#include "client/game/config_records.h"
#include "client/game/scene_config_pool.h"
#include "engine/asset/md2_mesh.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "tests/support/ui_fixture.h"
#include "tools/demo_data/demo_data.h"
#include "tests/tools/dev/demo_session.h"
#include "server/world/demo_catalog.h"
#include "tools/demo_world/demo_world.h"

namespace {

using namespace TestSupport;
using namespace FileWriters;

constexpr int kWidth = 800;
constexpr int kHeight = 480;

class DemoScreens : public DemoSession::FarmTest {
protected:
    DemoScreens() : FarmTest(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWorld());
        FarmSceneOptions options;
        const int port = world.port();
        options.programFiles = [port](const std::string& dir) {
            return DemoArt::writeDemoData(dir, "127.0.0.1", port, false, false);
        };
        ASSERT_NO_FATAL_FAILURE(enterFarm(IniConfig{}, options));
    }

    // Opens the panel `panel` with the button `button`, waits for the world's
    // answer `request` and writes the settled frame as `picture`.
    bool showPanel(int button, int panel, const std::string& request, const std::string& picture) {
        if (!click(view(button))) return false;
        if (!framesUntil([&] { return served(request) && view(panel)->isVisible() && !loading(); })) return false;
        for (int i = 0; i < 10; ++i) scene->frame(16.0);
        saved = gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/" + picture) && saved;
        return true;
    }
    // My farm asked for and drawn with its fixed ornaments, the meadow and
    // the sky, as game entry places them; null when done, else the step that
    // did not happen.
    const char* showMyFarm() {
        if (!protocol->getUserInfo(DemoWorld::kPlayerId, false, false)) return "asking for my farm";
        if (!framesUntil([&] { return loading(); })) return "my farm loading";
        if (!framesUntil([&] { return !loading(); })) return "my farm loaded";
        G_WinUserInput::getInstance()->mOrnamentsPending = true;
        NetToGameInterface::getInstance()->decodeOrnamentEx();
        for (int i = 0; i < 20; ++i) scene->frame(16.0);
        return nullptr;
    }
    // The panel's close button, by its text.
    bool close(int panel) { return click(UiFixture::findByText(view(panel), str_btn_close)); }
    // The frame's pixel at window point (x, y), y upwards, from a frame read
    // back whole: a read for each pixel costs a whole read of the frame.
    static Pixel pixelOf(const std::vector<uint8_t>& frame, int x, int y) {
        const uint8_t* p = frame.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    }
    // Pixels of the frame darker than a dark grey in all three channels.
    int blackPixels(int fromRow, int toRow) const {
        const std::vector<uint8_t> frame = gl.frame();
        int black = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Pixel p = pixelOf(frame, x, kHeight - 1 - y);
                black += (p.r < 12 && p.g < 12 && p.b < 12) ? 1 : 0;
            }
        return black;
    }

    // The shown farm's birth sites, model id by entity id.
    static std::map<int, int> birthSites() {
        Korrin::EngineLockGuard lock;
        std::map<int, int> sites;
        for (const auto& entry : CGameDataOcean::getInstance()->getSceneStatusPool()->getBaseBirthSiteMap())
            sites[entry.second->mEntityID] = entry.second->mModelID;
        return sites;
    }
    // The frame's pixels in the square of `half` pixels around window point
    // (x, y), clipped to the frame, row by row.
    std::vector<Pixel> around(int x, int y, int half) const {
        const std::vector<uint8_t> frame = gl.frame();
        std::vector<Pixel> box;
        for (int row = std::max(0, y - half); row < std::min(kHeight, y + half); ++row)
            for (int col = std::max(0, x - half); col < std::min(kWidth, x + half); ++col)
                box.push_back(pixelOf(frame, col, row));
        return box;
    }
    // How many pixels of two equal boxes differ clearly in some channel.
    static int changed(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
        int count = 0;
        auto apart = [](int p, int q) { return std::abs(p - q) > 24; };
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += apart(a[i].r, b[i].r) || apart(a[i].g, b[i].g) || apart(a[i].b, b[i].b);
        return count;
    }

    // Where the slot-4 ornament stands now; false when the farm has none.
    bool slotFourAt(Korrin::Vector3f& at) {
        Korrin::EngineLockGuard lock;
        const ORNAMENT_MODELID_INFO* info =
            CGameDataOcean::getInstance()->getSceneStatusPool()->getOrnamentModelInfo(DemoCatalog::Slot::kSecond);
        const Korrin::G_ABaseEntity* entity =
            info ? scene->manager->getEngineDataOcean()->getEntityPool()->get(info->mEntityID) : nullptr;
        if (entity) at = entity->mPosition;
        return entity != nullptr;
    }
    // The window box (y upwards) the slot-4 ornament covers showing `model`:
    // the model's mesh at the ornament's place and scale.
    bool slotFourBox(int model, Korrin::Rect& box) {
        Korrin::EngineLockGuard lock;
        const MODELTABLE* record = CGameDataOcean::getInstance()->getSceneConfigPool()->getModelInfor(model);
        const ORNAMENT_MODELID_INFO* info =
            CGameDataOcean::getInstance()->getSceneStatusPool()->getOrnamentModelInfo(DemoCatalog::Slot::kSecond);
        const Korrin::G_ABaseEntity* entity =
            info ? scene->manager->getEngineDataOcean()->getEntityPool()->get(info->mEntityID) : nullptr;
        if (!record || !entity) return false;
        std::unique_ptr<Korrin::Md2> mesh(Korrin::Md2_Decoder::getInstance()->decodeMeshFromPackageFile(
            scene->dir.file("resource/MRes.vxt").c_str(), record->meshFile, 0));
        if (!mesh) return false;
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int v = 0; v < mesh->mHeader.vertexCount; ++v) {
            const float* at = mesh->mFrameVertices + v * 3;
            const Korrin::Vector3f world(entity->mPosition.x + at[0] * entity->mScale.x,
                                         entity->mPosition.y + at[1] * entity->mScale.y,
                                         entity->mPosition.z + at[2] * entity->mScale.z);
            double wx = 0, wy = 0;
            if (!scene->project(world, wx, wy)) return false;
            x0 = std::min(x0, wx), x1 = std::max(x1, wx), y0 = std::min(y0, wy), y1 = std::max(y1, wy);
        }
        box = Korrin::Rect(static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y0), static_cast<int>(y1));
        return true;
    }

    bool saved = true;
};

// The game's log is captured until the end, so the steps report what did
// not happen afterwards, with the log.
TEST_F(DemoScreens, FarmShopStorehouseAndBagDrawEveryPictureTheyAskFor) {
    std::string missed;
    auto step = [&](bool done, const char* what) {
        if (!done && missed.empty()) missed = what;
        return done;
    };
    int black = -1;
    const char* farmMissed = showMyFarm();
    if (step(farmMissed == nullptr, farmMissed ? farmMissed : "")) {
        saved = gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_farm.png") && saved;
        black = blackPixels(90, 200);
        // The shop's props tab asks the world for its list.
        step(click(view(kShopButtonId)) && framesUntil([&] { return view(kShopPanelId)->isVisible(); }), "the shop") &&
            step(showPanel(kShopPropsTabId, kShopPanelId, "shop list 50", "demo_shop.png"), "the shop's props") &&
            step(close(kShopGoodsPageId), "the shop's close button");
        step(showPanel(kStorageButtonId, kStoragePanelId, "storehouse", "demo_storehouse.png"), "the storehouse") &&
            step(close(kStoragePanelId), "the storehouse's close button");
        step(showPanel(kBagControlId, kBagPanelId, "bag", "demo_bag.png"), "the bag");
    }
    const std::string said = log->finish();
    ASSERT_EQ(missed, "") << said << "\nserved:\n" << world.logText();
    EXPECT_TRUE(saved);
    // Under the HUD's upper bars the view shows sky and meadow, no black band.
    EXPECT_LT(black, kWidth * 110 / 100) << "a black band lies under the HUD";
    // Every picture and model opened: no "... failed" line of the loaders.
    EXPECT_EQ(said.find("failed"), std::string::npos) << said;
}

// The pen upgraded twice through the upgrade dialog's request: each time
// the world's reply puts the next grade's birth site in place of the last,
// one site on the farm, and the pen looks different where it stands.
TEST_F(DemoScreens, UpgradedPenShowsTheGradesOwnBirthSite) {
    const char* farmMissed = showMyFarm();
    ASSERT_EQ(farmMissed, nullptr) << farmMissed << log->finish();
    const std::vector<int> grades = {DemoCatalog::Model::kBirthSite, DemoCatalog::penGrades()[0].siteModel,
                                     DemoCatalog::penGrades()[1].siteModel};
    std::map<int, int> sites = birthSites();
    ASSERT_EQ(sites.size(), 1u) << log->finish();
    ASSERT_EQ(sites.begin()->second, grades[0]);
    double x = 0.0, y = 0.0;
    {
        Korrin::EngineLockGuard lock;
        const BaseBirthSite* site =
            CGameDataOcean::getInstance()->getSceneStatusPool()->getBaseBirthSiteByModelID(grades[0]);
        ASSERT_NE(site, nullptr);
        ASSERT_TRUE(scene->project(site->mPosition, x, y));
    }
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "the pen lies off the view at " << x << ", " << y;
    constexpr int kHalf = 60;
    std::vector<Pixel> before = around(static_cast<int>(x), static_cast<int>(y), kHalf);
    saved = gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_pen_grade_1.png") && saved;
    for (std::size_t grade = 1; grade < grades.size(); ++grade) {
        SCOPED_TRACE("grade " + std::to_string(grade + 1));
        const int oldEntity = sites.begin()->first;
        ASSERT_TRUE(protocol->updateCrib(false));
        const std::string note = "pen level " + std::to_string(grade + 1);
        ASSERT_TRUE(framesUntil([&] {
            return served(note) &&
                   CGameDataOcean::getInstance()->getSceneStatusPool()->getBaseBirthSiteByModelID(grades[grade]);
        })) << log->finish() << "\nserved:\n" << world.logText();
        for (int i = 0; i < 20; ++i) scene->frame(16.0);
        sites = birthSites();
        ASSERT_EQ(sites.size(), 1u) << "the old birth site stayed";
        EXPECT_EQ(sites.begin()->second, grades[grade]);
        EXPECT_NE(sites.begin()->first, oldEntity) << "the site was not put anew";
        const std::vector<Pixel> after = around(static_cast<int>(x), static_cast<int>(y), kHalf);
        saved = gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_pen_grade_" + std::to_string(grade + 1) + ".png") &&
                saved;
        EXPECT_GT(changed(before, after), static_cast<int>(before.size()) / 20) << "the pen looks as before";
        before = after;
    }
    const std::string said = log->finish();
    EXPECT_TRUE(saved);
    EXPECT_EQ(said.find("failed"), std::string::npos) << said;
}

// The slot-4 ornament stands where the game stands it: the scene file puts
// the spring windmill on the game's spot for it, so that using it moves
// nothing; the windmill the autumn theme puts in its place is seen beside
// the upper right bar, not behind it.
TEST_F(DemoScreens, TheSlotFourOrnamentStaysAndTheWindmillStandsClearOfTheBar) {
    const char* farmMissed = showMyFarm();
    ASSERT_EQ(farmMissed, nullptr) << farmMissed << log->finish();
    // A farm that uses the spring windmill gives slot 4 its model.
    Korrin::Vector3f placed, used;
    ASSERT_TRUE(slotFourAt(placed)) << log->finish();
    {
        Korrin::EngineLockGuard lock;
        scene->manager->modifyOrnamentModel(DemoCatalog::Slot::kSecond, DemoCatalog::Model::kOrnamentNear);
    }
    for (int i = 0; i < 10; ++i) scene->frame(16.0);
    ASSERT_TRUE(slotFourAt(used));
    EXPECT_FLOAT_EQ(used.x, placed.x);
    EXPECT_FLOAT_EQ(used.y, placed.y);
    EXPECT_FLOAT_EQ(used.z, placed.z);

    saved = gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_windmill_spring.png") && saved;
    {
        Korrin::EngineLockGuard lock;
        scene->manager->modifyOrnamentModel(DemoCatalog::Slot::kSecond, DemoCatalog::Model::kOrnamentOther);
    }
    for (int i = 0; i < 10; ++i) scene->frame(16.0);
    saved = gl.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_windmill.png") && saved;
    // The window box its mesh covers, y upwards, against the bar's and the
    // count-down's.
    Korrin::Rect box;
    ASSERT_TRUE(slotFourBox(DemoCatalog::Model::kOrnamentOther, box));
    const Korrin::G_View* hud[] = {view(kRightBarId), view(kDownTimePanelId)};
    for (const Korrin::G_View* v : hud) {
        const Korrin::Rect& r = v->getAbsoluteRect();
        const bool apart = box.x2 < r.x1 || r.x2 < box.x1 || box.y2 < r.y1 || r.y2 < box.y1;
        EXPECT_TRUE(apart) << "the windmill (" << box.x1 << ".." << box.x2 << ", " << box.y1 << ".." << box.y2
                           << ") stands behind " << r.x1 << ".." << r.x2 << ", " << r.y1 << ".." << r.y2;
    }
    EXPECT_GE(box.getHeight(), 48) << "the windmill is too small to see";
    EXPECT_TRUE(saved);
    const std::string said = log->finish();
    EXPECT_EQ(said.find("failed"), std::string::npos) << said;
}

}  // namespace
