// tests/app/dialog_script.h
// Drives the panel layer as a player would, without a window: the test's
// thread is the window thread, each pump is one frame; message boxes that
// open are read and closed with Enter (their texts collected); keys, typed
// text and clicks go to the top panel. Dialogs asked for by other threads
// are waited for by type.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/message_box.h"
#include "app/ui/panel_layer.h"
#include "app/ui/skin_edit.h"
#include "tests/app/ui/skin_fixture.h"
#include "tests/support/wait.h"

namespace DialogTest {

class Script {
public:
    explicit Script(const std::string& programDir) : layer(PanelLayer::instance()) {
        layer.attachWindow([this] { return pump(); }, programDir);
        layer.setViewSize(800, 480);
    }
    ~Script() { layer.detachWindow(); }

    // One frame: the layer's frame, then any message box read and closed.
    bool pump() {
        now += 10;
        ++frames;
        layer.frame(now);
        const auto open = layer.openPanels();
        if (!open.empty()) {
            if (auto* box = dynamic_cast<CExMessageBoxDlg*>(open.back())) {
                std::string text;
                for (const std::string& line : box->lines()) text += line;
                boxes.push_back(text);
                boxStacks.push_back(open);
                // The window closes while the box is up, or the box is acknowledged.
                if (closeOnBox) layer.detachWindow();
                else layer.keyDown(kKeyReturn);
            } else if (onFrame) {
                onFrame();
            }
        }
        return true;
    }

    // The open panel of this type that takes input (pumping until it
    // does), or null when it never does.
    template <typename T>
    T* waitFor() {
        T* found = nullptr;
        TestSupport::waitUntil([&] {
            for (SkinPanel* p : layer.openPanels()) {
                found = p->ended() ? nullptr : dynamic_cast<T*>(p);
                if (found) return true;
            }
            pump();
            return false;
        });
        return found;
    }
    // Pumps until the flag is set.
    bool pumpUntil(const std::atomic<bool>& flag) {
        return TestSupport::waitUntil([&] {
            if (flag) return true;
            pump();
            return false;
        });
    }

    void type(const std::string& gbk) { layer.textInput(gbk); }
    void key(int code) { layer.keyDown(code); }
    // Replaces the focused entry's text.
    void retype(const std::string& gbk) {
        key('A' | kKeyCtrlFlag);
        key(kKeyDelete);
        if (!gbk.empty()) type(gbk);
    }
    void click(SkinPanel* panel, SkinControl* control) {
        now += 1000;  // never a double-click
        const int x = panel->x() + (control->rect().left + control->rect().right) / 2;
        const int y = panel->y() + (control->rect().top + control->rect().bottom) / 2;
        layer.mouseDown(x, y, now);
        layer.mouseUp(x, y);
    }
    // The boxes shown since the last call.
    std::vector<std::string> takeBoxes() {
        std::vector<std::string> out;
        out.swap(boxes);
        return out;
    }

    PanelLayer& layer;
    int64_t now = 100000;
    int frames = 0;
    std::vector<std::string> boxes;
    // The open panels, bottom first, as each box was read.
    std::vector<std::vector<SkinPanel*>> boxStacks;
    bool closeOnBox = false;
    // Runs on each frame whose top panel is no message box.
    std::function<void()> onFrame;
};

// A thread that runs `body` and says when it is done.
class Worker {
public:
    explicit Worker(std::function<void()> body)
        : mThread([this, body] {
              body();
              done = true;
          }) {}
    ~Worker() {
        if (!mThread.joinable()) return;
        // A test that stopped early: the waiting dialog ends as the window goes.
        PanelLayer::instance().detachWindow();
        mThread.join();
    }
    bool finish(Script& script) {
        const bool ended = script.pumpUntil(done);
        if (ended) mThread.join();
        return ended;
    }
    std::atomic<bool> done{false};

private:
    std::thread mThread;
};

}  // namespace DialogTest
