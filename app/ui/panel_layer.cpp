/*
 * Keeps a stack of modal panels, bottom first, and sends input, ticks and drawing to it from the
 * window thread. A run or dismissal from another thread becomes a Request in mPending; frame()
 * takes it up, and the caller sleeps on mChanged until the request's done flag is set under mLock.
 * A run on the window thread calls the pump in a loop instead. mLock covers the queue, the done
 * flags and the window's state, while the stack, the views and the tooltip belong to the window
 * thread. attachWindow must come first, or runs return 0.
 */
#include "app/ui/panel_layer.h"

#include <algorithm>

#include "app/ui/skin_panel.h"
#include "app/ui/skin_text.h"
#include "engine/core/log.h"

using Skin::SkinRect;

struct PanelLayer::Request {
    SkinPanel* panel = nullptr;
    InitFn init;
    AfterEnd after = AfterEnd::kClose;
    // The panel leaves the screen rather than opens.
    bool dismiss = false;
    // The predicate of the caller's wait, written under mLock. mChanged is shared by the waiting
    // threads, so a wake-up meant for another request finds this still false and the caller sleeps
    // on.
    bool done = false;
};

struct PanelLayer::Entry {
    SkinPanel* panel = nullptr;
    // Null for a run made on the window thread, and again once a kept panel's end has been
    // reported; closeFinished passes over such entries.
    std::shared_ptr<Request> request;
    bool keep = false;
};

// Counts how deep the window thread is inside panel calls. A press handler that runs another panel
// makes depth 1, and the frame() of that nested loop makes it 2; requests held back in mDeferred
// are released on the return to 0, not to 1.
class PanelLayer::Dispatch {
public:
    explicit Dispatch(PanelLayer& layer) : mLayer(layer) { ++mLayer.mDispatchDepth; }
    ~Dispatch() {
        if (--mLayer.mDispatchDepth == 0) mLayer.releaseDeferred();
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

private:
    PanelLayer& mLayer;
};

void PanelLayer::releaseDeferred() {
    if (mDeferred.empty()) return;
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (auto& r : mDeferred) r->done = true;
    }
    mDeferred.clear();
    mChanged.notify_all();
}

PanelLayer& PanelLayer::instance() {
    static PanelLayer layer;
    return layer;
}

PanelLayer::PanelLayer() = default;

PanelLayer::~PanelLayer() = default;

void PanelLayer::attachWindow(std::function<bool()> pump, const std::string& programDir) {
    std::lock_guard<std::mutex> guard(mLock);
    mWindowThread = std::this_thread::get_id();
    mPump = std::move(pump);
    mProgramDir = programDir;
    mAttached = true;
    mClosing = false;
}

void PanelLayer::detachWindow() {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mClosing = true;
        mAttached = false;
        for (auto& r : mPending) r->done = true;
        mPending.clear();
        const bool holdBack = onWindowThread() && mDispatchDepth > 0;
        for (auto& e : mOpen) {
            if (!e->request) continue;
            // Still inside one of these panels: its owner waits until the dispatch ends.
            if (holdBack) mDeferred.push_back(e->request);
            else e->request->done = true;
        }
    }
    mChanged.notify_all();
    if (onWindowThread()) {
        mOpen.clear();
        mViews.clear();
    }
}

void PanelLayer::setViewSize(int width, int height) {
    std::lock_guard<std::mutex> guard(mLock);
    mViewWidth = width;
    mViewHeight = height;
}

bool PanelLayer::canShow() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mAttached && !mClosing;
}

SkinRect PanelLayer::viewArea() const {
    std::lock_guard<std::mutex> guard(mLock);
    return SkinRect(0, 0, mViewWidth, mViewHeight);
}

std::string PanelLayer::programDir() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mProgramDir;
}

bool PanelLayer::onWindowThread() const { return std::this_thread::get_id() == mWindowThread; }

SkinPanel* PanelLayer::top() const { return mOpen.empty() ? nullptr : mOpen.back()->panel; }

SkinPanel* PanelLayer::inputPanel() const {
    SkinPanel* p = top();
    // An ended panel on top does not let input through to the one below: the handlers get null
    // here and still report the event as taken.
    return p && !p->ended() ? p : nullptr;
}

bool PanelLayer::active() const { return !mOpen.empty(); }

std::vector<SkinPanel*> PanelLayer::openPanels() const {
    std::vector<SkinPanel*> panels;
    for (const auto& e : mOpen) panels.push_back(e->panel);
    return panels;
}

// A panel has one entry at most, found by its address. The returned pointer stays good while the
// vector grows, since the Entry itself lives on the heap, and it is lost when the entry is erased.
PanelLayer::Entry* PanelLayer::openOnWindowThread(SkinPanel& panel, const InitFn& init, AfterEnd after) {
    auto it = std::find_if(mOpen.begin(), mOpen.end(), [&](const auto& e) { return e->panel == &panel; });
    if (it != mOpen.end()) {
        // Kept shown since its last run: it takes input again where it is,
        // on top, so that no panel left shown above it takes that input.
        std::rotate(it, std::next(it), mOpen.end());
        Entry* entry = mOpen.back().get();
        panel.reopen();
        entry->keep = after == AfterEnd::kKeepShown;
        return entry;
    }
    // Runs before the panel joins mOpen, so no frame draws or ticks it half set up. viewArea and
    // programDir lock mLock themselves, so the caller must not hold it.
    if (init) init(viewArea(), programDir());
    auto entry = std::make_unique<Entry>();
    entry->panel = &panel;
    entry->keep = after == AfterEnd::kKeepShown;
    mOpen.push_back(std::move(entry));
    return mOpen.back().get();
}

void PanelLayer::removeOpen(SkinPanel& panel) {
    auto it = std::find_if(mOpen.begin(), mOpen.end(), [&](const auto& e) { return e->panel == &panel; });
    if (it != mOpen.end()) mOpen.erase(it);
}

int PanelLayer::runModal(SkinPanel& panel, const InitFn& init, AfterEnd after) {
    if (!canShow()) return 0;
    if (onWindowThread()) {
        openOnWindowThread(panel, init, after);
        std::function<bool()> pump;
        {
            std::lock_guard<std::mutex> guard(mLock);
            // Copied out so that the loop calls it without the lock, which frame() and draw() take
            // on their own.
            pump = mPump;
        }
        // Frames go on inside the loop until the panel ends or the window goes.
        while (!panel.ended() && canShow())
            if (!pump || !pump()) break;
        if (after == AfterEnd::kClose) removeOpen(panel);
        return panel.result();
    }
    auto request = std::make_shared<Request>();
    request->panel = &panel;
    request->init = init;
    request->after = after;
    std::unique_lock<std::mutex> lock(mLock);
    // Asked again under the lock that also covers the push: the window may have begun to close
    // since canShow, and a request queued after detachWindow emptied mPending would leave its
    // caller waiting.
    if (!mAttached || mClosing) return 0;
    mPending.push_back(request);
    mChanged.wait(lock, [&] { return request->done; });
    return panel.result();
}

void PanelLayer::dismiss(SkinPanel& panel) {
    if (onWindowThread()) {
        removeOpen(panel);
        return;
    }
    auto request = std::make_shared<Request>();
    request->panel = &panel;
    request->dismiss = true;
    std::unique_lock<std::mutex> lock(mLock);
    // A closing window has let go of every panel.
    if (!mAttached || mClosing) return;
    mPending.push_back(request);
    mChanged.wait(lock, [&] { return request->done; });
}

void PanelLayer::closeFinished() {
    for (auto it = mOpen.begin(); it != mOpen.end();) {
        Entry& e = **it;
        // Runs of the window thread close their panel themselves.
        if (e.request && e.panel->ended()) {
            {
                std::lock_guard<std::mutex> guard(mLock);
                // From here the woken caller may destroy its panel, so what follows touches the
                // Entry and not the panel.
                e.request->done = true;
            }
            mChanged.notify_all();
            if (e.keep) {
                e.request.reset();
                ++it;
            } else {
                it = mOpen.erase(it);
            }
        } else {
            ++it;
        }
    }
}

void PanelLayer::frame(int64_t nowMs) {
    mNowMs = nowMs;
    std::vector<std::shared_ptr<Request>> pending;
    {
        std::lock_guard<std::mutex> guard(mLock);
        pending.swap(mPending);
    }
    Dispatch dispatch(*this);
    for (auto& r : pending) {
        if (r->dismiss) {
            removeOpen(*r->panel);
            {
                std::lock_guard<std::mutex> guard(mLock);
                r->done = true;
            }
            mChanged.notify_all();
            continue;
        }
        openOnWindowThread(*r->panel, r->init, r->after)->request = r;
    }
    // Ends panels that finished in mouseMove, textInput or pointerLeft, which do not call this
    // themselves; the second call below catches those that a tick finished.
    closeFinished();
    for (auto& e : mOpen)
        if (!e->panel->ended()) e->panel->tick(nowMs);
    closeFinished();
    SkinPanel* p = inputPanel();
    std::string text;
    int x = 0, y = 0;
    mTooltipShown = p != nullptr && p->tooltipNow(nowMs, text, x, y);
    if (mTooltipShown) {
        mTooltipText = text;
        // A tooltip near the window's edge moves in rather than being cut.
        const SkinRect area = viewArea();
        const SkinRect tip = tooltipBox(mTooltipText);
        // With a view 800 wide, a tip 80 wide and a wanted left edge of 760, min gives 720. A tip
        // wider than the view would get a negative edge, which max turns into 0.
        mTooltipX = std::max(0, std::min(p->x() + x, area.right - tip.right));
        mTooltipY = std::max(0, std::min(p->y() + y, area.bottom - tip.bottom));
    }
}

SkinRect PanelLayer::tooltipBox(const std::string& text) {
    const Skin::SkinFont font = Skin::SkinFont::select(12, Skin::kFontCommon);
    // Padding of 4 pixels left and right and 3 above and below, matching the draw at (4, 3) in
    // syncViews.
    return SkinRect(0, 0, font.measure(text) + 8, font.height() + 6);
}

SkinRect PanelLayer::tooltipRect() const {
    if (!mTooltipShown) return SkinRect();
    const SkinRect size = tooltipBox(mTooltipText);
    return SkinRect(mTooltipX, mTooltipY, mTooltipX + size.right, mTooltipY + size.bottom);
}

bool PanelLayer::tooltipShown(std::string* text) const {
    if (mTooltipShown && text) *text = mTooltipText;
    return mTooltipShown;
}

void PanelLayer::setWindowDrag(std::function<void(int, int)> begin) { mWindowDrag = std::move(begin); }

void PanelLayer::beginWindowDrag(int x, int y) {
    if (mWindowDrag) mWindowDrag(x, y);
}

// The result says that a panel is open, not that it used the press. The panel gets coordinates
// relative to its own corner: a press at x 130 on a panel at x 100 arrives as 30.
bool PanelLayer::mouseDown(int x, int y, int64_t timeMs) {
    if (!active()) return false;
    SkinPanel* p = inputPanel();
    if (!p) return true;
    Dispatch dispatch(*this);
    p->mouseDown(x - p->x(), y - p->y(), timeMs);
    closeFinished();
    return true;
}

bool PanelLayer::mouseUp(int x, int y) {
    if (!active()) return false;
    SkinPanel* p = inputPanel();
    if (!p) return true;
    Dispatch dispatch(*this);
    p->mouseUp(x - p->x(), y - p->y());
    closeFinished();
    return true;
}

bool PanelLayer::mouseMove(int x, int y) {
    if (!active()) return false;
    SkinPanel* p = inputPanel();
    if (!p) return true;
    Dispatch dispatch(*this);
    p->mouseMove(x - p->x(), y - p->y());
    return true;
}

bool PanelLayer::keyDown(int key) {
    if (!active()) return false;
    SkinPanel* p = inputPanel();
    if (!p) return true;
    Dispatch dispatch(*this);
    p->keyDown(key);
    closeFinished();
    return true;
}

bool PanelLayer::textInput(const std::string& gbk) {
    if (!active()) return false;
    SkinPanel* p = inputPanel();
    if (!p) return true;
    Dispatch dispatch(*this);
    p->textInput(gbk);
    return true;
}

void PanelLayer::pointerLeft() {
    Dispatch dispatch(*this);
    if (SkinPanel* p = inputPanel()) p->mouseLeave();
}

bool PanelLayer::wantsHandCursor() const {
    SkinPanel* p = inputPanel();
    return p != nullptr && p->wantsHandCursor();
}

// Searches from the top down and takes in panels that ended but are kept shown, so the window's
// frame stays theirs; captionCommand then refuses the command for such a panel.
SkinPanel* PanelLayer::captionOwner() const {
    for (auto it = mOpen.rbegin(); it != mOpen.rend(); ++it)
        if ((*it)->panel->ownsWindowCaption()) return (*it)->panel;
    return nullptr;
}

bool PanelLayer::captionCommand(int code) {
    SkinPanel* p = captionOwner();
    if (!p || p->ended()) return false;
    Dispatch dispatch(*this);
    p->onCaptionCommand(code);
    closeFinished();
    return true;
}

void PanelLayer::syncViews() {
    for (auto& e : mOpen) {
        const Skin::DialogBackBuffer& surface = e->panel->surface();
        mViews.place(e->panel, surface.image(), e->panel->surfaceGeneration(), e->panel->x(), e->panel->y());
    }
    if (!mTooltipShown) return;
    const Skin::SkinFont font = Skin::SkinFont::select(12, Skin::kFontCommon);
    const SkinRect box = tooltipBox(mTooltipText);
    const int tw = box.right, th = box.bottom;
    Skin::DialogBackBuffer tip(tw, th, 0xFF000000u);
    tip.fill(SkinRect(1, 1, tw - 1, th - 1), 0xFFFFFFE1u);
    font.draw(tip, 4, 3, mTooltipText, 0xFF000000u);
    // The tooltip's picture is uploaded again only when its text changes.
    const unsigned int generation = static_cast<unsigned int>(std::hash<std::string>()(mTooltipText));
    // The member's address serves as the key: it stays the same from text to text and differs from
    // that of each panel.
    mViews.place(&mTooltipText, tip.image(), generation, mTooltipX, mTooltipY);
}

void PanelLayer::draw(double elapsed) {
    syncViews();
    int w = 0, h = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        w = mViewWidth;
        h = mViewHeight;
    }
    mViews.draw(w, h, elapsed);
}
