#include "client/ui/widgets/toast_spot.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

using namespace Korrin;

namespace {

int heightOf(const Rect& r) { return std::abs(r.y2 - r.y1); }
int widthOf(const Rect& r) { return std::abs(r.x2 - r.x1); }

// The toast's own spot, from its first layout: centred on the screen along
// an axis (it stays centred as the window changes) or so far from the top
// and the left. Placement moves it by the margins.
class ToastSpotParams : public G_RelativeLayoutParams {
public:
    ToastSpotParams(int width, int height, bool centredAcross, bool centredDown, int ownLeft, int ownTop)
        : G_RelativeLayoutParams(width, height, 0, 0),
          centredAcross(centredAcross),
          centredDown(centredDown),
          ownLeft(ownLeft),
          ownTop(ownTop) {}
    int ownLeftIn(const Rect& screen) const { return centredAcross ? (widthOf(screen) - getWidth()) / 2 : ownLeft; }
    int ownTopIn(const Rect& screen) const { return centredDown ? (heightOf(screen) - getHeight()) / 2 : ownTop; }

private:
    const bool centredAcross;
    const bool centredDown;
    const int ownLeft;
    const int ownTop;
};

bool meets(const Rect& a, const Rect& b) { return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2; }

// A word on a modal panel is on what the player is using, while the game
// behind it waits: hiding one costs more than hiding every word behind.
constexpr int kPanelWordWeight = 1000;

struct Word {
    Rect at;
    int weight;
};

int countMet(const Rect& at, const std::vector<Word>& words) {
    int count = 0;
    for (const Word& w : words)
        if (meets(at, w.at)) count += w.weight;
    return count;
}

int countMet(const Rect& at, const std::vector<Rect>& rects) {
    int count = 0;
    for (const Rect& r : rects)
        if (meets(at, r)) ++count;
    return count;
}

// The words of every shown view under `top` (texts with words, buttons with
// a caption or a picture), weighed by whether a modal panel holds them,
// and, into `toasts`, the toasts that show.
void collectShown(const G_View* top, std::vector<Word>& words, std::vector<G_Toast*>& toasts, bool onPanel = false) {
    if (top == nullptr || !top->isVisible()) return;
    if (top->getType() == CONTROL_TOAST) {
        toasts.push_back(const_cast<G_Toast*>(static_cast<const G_Toast*>(top)));
        return;
    }
    if (const auto* text = dynamic_cast<const G_TextView*>(top)) {
        // A button without a caption or a picture is a bare click area.
        const bool pictured = dynamic_cast<const G_Button*>(top) != nullptr && top->getTexture() != nullptr;
        if (!text->getText().empty() || pictured)
            words.push_back({top->getAbsoluteRect(), onPanel ? kPanelWordWeight : 1});
        return;
    }
    if (const auto* group = dynamic_cast<const G_ViewGroup*>(top))
        for (const G_View* child : group->getDrawOrder())
            collectShown(child, words, toasts, onPanel || group->isModal());
}

// The toast's spot parameters, put in place of those it was built with on
// the first call; null when it has no parent to place it in.
ToastSpotParams* spotOf(G_Toast* toast) {
    G_ViewGroup* parent = toast->getParent();
    if (parent == nullptr || parent == toast) return nullptr;
    if (auto* spot = dynamic_cast<ToastSpotParams*>(toast->getLayoutParams())) return spot;
    const Rect& screen = parent->getAbsoluteRect();
    const Rect& own = toast->getAbsoluteRect();
    const int top = screen.y2 - own.y2;
    const int left = own.x1 - screen.x1;
    const bool across = std::abs(left - (widthOf(screen) - widthOf(own)) / 2) <= 1;
    const bool down = std::abs(top - (heightOf(screen) - heightOf(own)) / 2) <= 1;
    auto* spot = new ToastSpotParams(widthOf(own), heightOf(own), across, down, left, top);
    spot->addRule(G_RelativeLayoutParams::ALIGN_TOP, parent);
    spot->addRule(G_RelativeLayoutParams::ALIGN_LEFT, parent);
    spot->setMargin(left, top, 0, 0);
    toast->setLayoutParams(spot);
    toast->requestLayout();
    return spot;
}

void moveTo(G_Toast* toast, ToastSpotParams* spot, int left, int top) {
    const Rect& screen = toast->getParent()->getAbsoluteRect();
    const Rect& now = toast->getAbsoluteRect();
    if (now.x1 - screen.x1 == left && screen.y2 - now.y2 == top && spot->getLeftMargin() == left &&
        spot->getTopMargin() == top)
        return;
    spot->setMargin(left, top, 0, 0);
    toast->requestLayout();
}

// Where the toast meets the fewest of `words` and `toasts` (none, when
// possible), the nearest to its own spot among those. The candidates are
// its own spot and every spot whose edge touches an edge of what it must
// miss or of the screen: a free spot, when there is one, is among them.
void place(G_Toast* toast, const std::vector<Word>& words, const std::vector<Rect>& toasts) {
    ToastSpotParams* spot = spotOf(toast);
    if (spot == nullptr) return;
    const Rect& screen = toast->getParent()->getAbsoluteRect();
    const int width = spot->getWidth();
    const int height = spot->getHeight();
    const int ownLeft = spot->ownLeftIn(screen);
    const int ownTop = spot->ownTopIn(screen);
    const int rightmost = widthOf(screen) - width;
    const int lowest = heightOf(screen) - height;
    std::vector<int> lefts{ownLeft, 0, rightmost};
    std::vector<int> tops{ownTop, 0, lowest};
    const auto edgesOf = [&](const Rect& r) {
        lefts.push_back(r.x2 - screen.x1);
        lefts.push_back(r.x1 - screen.x1 - width);
        tops.push_back(screen.y2 - r.y1);
        tops.push_back(screen.y2 - r.y2 - height);
    };
    for (const Word& w : words) edgesOf(w.at);
    for (const Rect& r : toasts) edgesOf(r);
    const auto at = [&](int left, int top) {
        return Rect(screen.x1 + left, screen.x1 + left + width, screen.y2 - top - height, screen.y2 - top);
    };
    int bestLeft = ownLeft, bestTop = ownTop;
    int bestCount = countMet(at(ownLeft, ownTop), words) + countMet(at(ownLeft, ownTop), toasts);
    int bestDistance = 0;
    for (int left : lefts) {
        if (left < 0 || left > rightmost) continue;
        for (int top : tops) {
            if (top < 0 || top > lowest) continue;
            const int distance = std::abs(left - ownLeft) + std::abs(top - ownTop);
            if (bestCount == 0 && distance >= bestDistance) continue;
            const Rect candidate = at(left, top);
            const int count = countMet(candidate, words) + countMet(candidate, toasts);
            if (count < bestCount || (count == bestCount && distance < bestDistance)) {
                bestLeft = left;
                bestTop = top;
                bestCount = count;
                bestDistance = distance;
            }
        }
    }
    moveTo(toast, spot, bestLeft, bestTop);
}

// Every shown toast placed again, the largest first: the small ones find
// room beside the large more easily than the other way round.
void placeTogether(std::vector<G_Toast*> shown, const std::vector<Word>& words) {
    std::stable_sort(shown.begin(), shown.end(), [](const G_Toast* a, const G_Toast* b) {
        const Rect& ra = a->getAbsoluteRect();
        const Rect& rb = b->getAbsoluteRect();
        return widthOf(ra) * heightOf(ra) > widthOf(rb) * heightOf(rb);
    });
    std::vector<Rect> placed;
    for (G_Toast* toast : shown) {
        place(toast, words, placed);
        placed.push_back(toast->getAbsoluteRect());
    }
}

// True when a shown toast hides words or meets another shown toast.
bool anyCovers(const std::vector<G_Toast*>& shown, const std::vector<Word>& words) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Rect& r = shown[i]->getAbsoluteRect();
        if (countMet(r, words) > 0) return true;
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (meets(r, shown[j]->getAbsoluteRect())) return true;
    }
    return false;
}

}  // namespace

void placeToast(G_Toast* toast) {
    if (toast == nullptr || toast->getParent() == nullptr || toast->getParent() == toast) return;
    std::vector<Word> words;
    std::vector<G_Toast*> shown;
    collectShown(toast->getParent(), words, shown);
    std::vector<Rect> others;
    for (G_Toast* other : shown)
        if (other != toast) others.push_back(other->getAbsoluteRect());
    place(toast, words, others);
    // No room beside the toasts that show: all of them find their spots again.
    if (anyCovers(shown, words)) placeTogether(shown, words);
}

void keepToastsClear(G_ViewGroup* root) {
    if (root == nullptr) return;
    std::vector<G_Toast*> hidden;
    bool anyShown = false;
    for (G_View* child : root->getDrawOrder()) {
        if (child->getType() != CONTROL_TOAST) continue;
        if (child->isVisible())
            anyShown = true;
        else
            hidden.push_back(static_cast<G_Toast*>(child));
    }
    const Rect& screen = root->getAbsoluteRect();
    for (G_Toast* toast : hidden)
        if (auto* spot = dynamic_cast<ToastSpotParams*>(toast->getLayoutParams()))
            moveTo(toast, spot, spot->ownLeftIn(screen), spot->ownTopIn(screen));
    // The tree is walked only while a toast shows.
    if (!anyShown) return;
    std::vector<Word> words;
    std::vector<G_Toast*> shown;
    collectShown(root, words, shown);
    if (anyCovers(shown, words)) placeTogether(shown, words);
}
