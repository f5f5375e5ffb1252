// tests/client/update/updater_bench.cpp
#include "tests/client/update/updater_bench.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "protocol/md5.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/update/updater.h"
#include "engine/core/data_ocean.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/wait.h"
#include "tools/file_writers/config_ini_writer.h"
#include "tools/file_writers/ui_pack.h"

namespace UpdaterBench {

namespace {

// Stands in for the program's own context check while a Bench test runs: SetUp registers it with
// the Updater and TearDown withdraws it.
bool offscreenContextCurrent() { return OSMesaGetCurrentContext() != nullptr; }

}  // namespace

std::string md5Of(const std::string& bytes) {
    MD5 digest;
    digest.update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    digest.finalize();
    // The unique_ptr owns the hex array and frees it with delete[] once the text has been copied
    // into the returned string.
    std::unique_ptr<char[]> hex(digest.hex_digest());
    return hex.get();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& bytes) {
    const std::filesystem::path p(path);
    // A bare name such as "config.ini" has an empty parent path and nothing to create, while
    // "cache/src.bk" makes "cache" first.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> filesUnder(const std::string& dir) {
    std::vector<std::string> out;
    // Iterating a folder that is not there would throw, so a missing one gives an empty list
    // instead.
    if (!std::filesystem::is_directory(dir)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).string());
    }
    // Directory iteration has no fixed order; sorting lets tests compare the list directly.
    std::sort(out.begin(), out.end());
    return out;
}

std::string configWithUpdateUrl(const std::string& updateUrl) {
    FileWriters::IniConfig config;
    config.ip = "http://127.0.0.1:1/";
    config.updateUrl = updateUrl;
    return FileWriters::writeConfigIni(config);
}

int pixelsNear(const TestSupport::OffscreenGL& gl, Korrin::G_View* v, TestSupport::Pixel colour, int tolerance) {
    const std::vector<uint8_t> frame = gl.frame();
    Korrin::Rect r;
    {
        Korrin::EngineLockGuard hold;
        // The rectangle is copied under the lock, so the pixel loop can run without holding up the
        // update threads.
        r = v->getAbsoluteRect();
    }
    int n = 0;
    // The two y edges may come in either order, and the range is half-open and clamped to the
    // frame: edges 700 and 500 on a 600-high frame scan rows 500 to 599.
    for (int y = std::max(0, std::min(r.y1, r.y2)); y < std::min(gl.height(), std::max(r.y1, r.y2)); ++y) {
        for (int x = std::max(0, r.x1); x < std::min(gl.width(), r.x2); ++x) {
            // Four bytes per pixel, row after row: x 2, y 1 in an 800-wide frame starts at byte
            // (800 + 2) * 4 = 3208.
            const uint8_t* p = &frame[(static_cast<std::size_t>(y) * gl.width() + x) * 4];
            // Colour only: blending leaves the frame's alpha below opaque.
            if (TestSupport::near({p[0], p[1], p[2], 255}, {colour.r, colour.g, colour.b, 255}, tolerance)) ++n;
        }
    }
    return n;
}

TestSupport::Pixel pictureColour(const char* name) {
    const FileWriters::UiPicture* p = FileWriters::findUiPicture(name);
    EXPECT_NE(p, nullptr) << name;
    if (!p) return {};
    // Red sits in the top byte and alpha in the lowest, so 0x11223344 gives 0x11, 0x22, 0x33; the
    // picture's alpha is dropped for 255.
    return {static_cast<uint8_t>(p->rgba >> 24), static_cast<uint8_t>(p->rgba >> 16), static_cast<uint8_t>(p->rgba >> 8),
            255};
}

void Bench::SetUp() {
    dir = std::make_unique<TestSupport::TempDir>();
    ASSERT_TRUE(writeFile(dir->file("resource/TUIRes.vxt"), FileWriters::buildUiPack()));
    // Relative paths resolve inside the temporary folder from here on, which writeConfig and the
    // Updater's ".\" paths depend on.
    cwd = std::make_unique<TestSupport::ScopedWorkingDir>(dir->path());
    ASSERT_TRUE(cwd->entered());
    gl = std::make_unique<TestSupport::OffscreenGL>(kScreenW, kScreenH);
    ASSERT_TRUE(gl->ok());
    Updater::setGLContextQuery(&offscreenContextCurrent);
}

void Bench::TearDown() {
    // The Updater and the singletons go first, while the GL context and the working folder they
    // were built in still exist.
    destroy();
    Updater::setGLContextQuery(nullptr);
    gl.reset();
    cwd.reset();
    dir.reset();
}

void Bench::writeConfig(const std::string& updateUrl) {
    ASSERT_TRUE(writeFile("config.ini", configWithUpdateUrl(updateUrl)));
}

void Bench::build() {
    TestSupport::CaptureStdout quiet;
    updater = Updater::getInstance();
    updater->initiateUpdaterEnv();
    updater->initiateUIs();
    Korrin::G_GUIManager::getInstance()->requestLayout(kScreenW, kScreenH);
}

void Bench::destroy() {
    // Makes a second call harmless, since TearDown runs this even after a test has destroyed the
    // Updater itself.
    if (!updater) return;
    TestSupport::CaptureStdout quiet;
    delete updater;
    updater = nullptr;
    Korrin::GFarmProtocol::destroyInstance();
    delete Korrin::G_GUIManager::existingInstance();
    delete Korrin::G_EventManager::getInstance();
    delete Korrin::G_DataOcean::getInstance();
}

int Bench::frame(double elapsed) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Without the clear, pixels left from an earlier frame could be counted by pixelsNear.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lastResult = updater->renderUpdateUI(elapsed);
    return lastResult;
}

bool Bench::framesUntil(const std::function<bool()>& done, double elapsed) {
    return TestSupport::waitUntil([&] {
        // The frame runs before the guard is taken, so the condition sees the state after it.
        frame(elapsed);
        // The update threads change what the condition reads under the engine lock.
        Korrin::EngineLockGuard hold;
        return done();
    });
}

// The readers below hold the engine lock as the frame does: the update
// threads show, hide and write views under it while the test reads them.
Korrin::G_View* Bench::view(int id) {
    Korrin::EngineLockGuard hold;
    Korrin::G_View* v = Korrin::G_GUIManager::getInstance()->getViewById(id);
    EXPECT_NE(v, nullptr) << "no view " << id;
    return v;
}

bool Bench::shown(int id) {
    Korrin::EngineLockGuard hold;
    // view() takes the lock again while it is held here, so the engine lock must stay re-entrant
    // on one thread; the outer hold keeps the view alive until isVisible has answered.
    Korrin::G_View* v = view(id);
    return v && v->isVisible();
}

std::string Bench::text(int id) {
    Korrin::EngineLockGuard hold;
    // A missing view and one that is not a text view both cast to null and give the marker text.
    auto* t = dynamic_cast<Korrin::G_TextView*>(view(id));
    return t ? t->getText() : std::string("<no text view>");
}

// The lock is taken anew for each id, so views may change between two answers unless the caller
// already holds it, as a framesUntil condition does.
std::vector<int> Bench::shownOf(const std::vector<int>& ids) {
    std::vector<int> out;
    for (int id : ids)
        if (shown(id)) out.push_back(id);
    return out;
}

int Bench::click(int id) {
    int x = 0, y = 0;
    {
        Korrin::EngineLockGuard hold;
        Korrin::G_View* v = view(id);
        // With no view to hit, no event is sent and no frame is drawn; the previous frame's result
        // comes back.
        if (!v) return lastResult;
        const Korrin::Rect& r = v->getAbsoluteRect();
        // Edges 100 and 200 give 150. The rectangle is a reference into the view, so it is read
        // before the lock is released.
        x = (r.x1 + r.x2) / 2;
        y = (r.y1 + r.y2) / 2;
    }
    Korrin::G_EventManager::getInstance()->importMouseDown(x, y);
    Korrin::G_EventManager::getInstance()->importMouseUp(x, y);
    return frame();
}

void Bench::shot(const std::string& name) {
    const std::string path = std::string(UPDATER_SHOTS_DIR) + "/" + name + ".png";
    EXPECT_TRUE(gl->savePng(path)) << path;
}

}  // namespace UpdaterBench
