// tests/support/view_fixtures.h
// Helpers for widget-toolkit tests: a mouse/key listener that records every
// callback into a shared journal, an in-memory texture with a chosen image
// that counts its generations, and a fixture that gives each test a fresh
// GUI entity pool and event manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/asset/asset.h"
#include "engine/gui/event.h"

namespace Korrin {
class G_EventManager;
class G_GUIEntityPool;
class G_ViewRoot;
}  // namespace Korrin

namespace TestSupport {

// One line per callback: "<name> <callback> <event view id>", e.g. "a down 3".
using Journal = std::vector<std::string>;

class RecordingListener : public Korrin::G_MouseListener, public Korrin::G_KeyListener {
public:
    RecordingListener(std::string name, Journal* journal, int* deaths = nullptr)
        : mName(std::move(name)), mJournal(journal), mDeaths(deaths) {}
    ~RecordingListener() override;

    void mouseClicked(const Korrin::G_MouseEvent& e) override { note("clicked", e); }
    void mouseDown(const Korrin::G_MouseEvent& e) override { note("down", e); }
    void mouseEntered(const Korrin::G_MouseEvent& e) override { note("entered", e); }
    void mouseExited(const Korrin::G_MouseEvent& e) override { note("exited", e); }
    void mouseUp(const Korrin::G_MouseEvent& e) override { note("up", e); }
    void mouseMove(const Korrin::G_MouseEvent& e) override { note("move", e); }
    void keyDown(const Korrin::G_KeyEvent& e) override { note("keydown", e); }
    void keyUp(const Korrin::G_KeyEvent& e) override { note("keyup", e); }

private:
    void note(const char* what, const Korrin::G_Event& e);

    std::string mName;
    Journal* mJournal;
    int* mDeaths;
};

// A width x height image of one RGBA colour (0xRRGGBBAA), or of the given
// pixels (bottom row first). generateTexture() uploads it with nearest
// filtering (reloading the pixels first when they were freed) and counts.
class SolidTexture : public Korrin::G_ABaseTexture {
public:
    SolidTexture(int width, int height, uint32_t rgba, int* deaths = nullptr);
    SolidTexture(int width, int height, std::vector<uint32_t> pixels);
    ~SolidTexture() override;
    void generateTexture() override;

    int generations = 0;
    int reloads = 0;

private:
    void fill();
    std::vector<uint32_t> mPixels;
    int* mDeaths = nullptr;
};

// A fresh pool (with its root) and event manager for every test.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Korrin::G_GUIEntityPool* pool = nullptr;
    Korrin::G_EventManager* events = nullptr;
    Korrin::G_ViewRoot* root = nullptr;
};

}  // namespace TestSupport
