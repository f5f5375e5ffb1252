// tests/client/update/updater_bench.h
// The update screen's test bench: a working folder with the interface pack
// and (unless told otherwise) a ".\config.ini" naming the update address, an
// offscreen GL context, the Updater built as the program builds it, frames
// with a set elapsed time, clicks at a view's laid-out centre, and the
// update-check reply and file digests the servers hand out.
// Window-thread code; frames take the engine lock themselves, and so do the
// readers of views (view, shown, text, click, pixelsNear).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/update_check_reply.h"
#include "tests/support/working_dir.h"

class Updater;
namespace Korrin {
class G_View;
class G_TextView;
}  // namespace Korrin

namespace UpdaterBench {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

using TestSupport::Listed;
using TestSupport::matchFilesPayload;
// Lowercase hex MD5 of bytes.
std::string md5Of(const std::string& bytes);
// A file's whole content; empty when it cannot be read.
std::string readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
// Files under a folder (relative names), sorted.
std::vector<std::string> filesUnder(const std::string& dir);
// A config.ini whose header names `updateUrl`.
std::string configWithUpdateUrl(const std::string& updateUrl);
// Pixels of the last frame in the view's laid-out rectangle near `colour`.
int pixelsNear(const TestSupport::OffscreenGL& gl, Korrin::G_View* v, TestSupport::Pixel colour, int tolerance = 6);
// The flat colour of an interface-pack picture.
TestSupport::Pixel pictureColour(const char* name);

class Bench : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes ".\config.ini" naming the update address (none: leave it out).
    void writeConfig(const std::string& updateUrl);
    // Builds the Updater as the window's creation does and lays it out.
    void build();
    // Deletes the Updater (and the engine singletons the screen used).
    void destroy();
    // One frame with this elapsed time; its result.
    int frame(double elapsed = 16.0);
    // Frames until `done` holds; false only when the hang guard runs out.
    bool framesUntil(const std::function<bool()>& done, double elapsed = 16.0);
    // Press and release at the view's centre, then one frame; its result.
    int click(int id);
    Korrin::G_View* view(int id);
    bool shown(int id);
    std::string text(int id);
    // The visible ones of the ids, in the given order.
    std::vector<int> shownOf(const std::vector<int>& ids);
    // Writes the frame as "<shots>/<name>.png" and checks it is not empty.
    void shot(const std::string& name);

    std::unique_ptr<TestSupport::TempDir> dir;
    std::unique_ptr<TestSupport::ScopedWorkingDir> cwd;
    std::unique_ptr<TestSupport::OffscreenGL> gl;
    Updater* updater = nullptr;
    int lastResult = 0;
};

}  // namespace UpdaterBench
