// client/update/updater_result_adapter.cpp
#include "client/update/updater_result_adapter.h"

#include <cstdio>
#include <cstring>

#include "client/update/updater.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

namespace {

// "动物更新" and "文件更新" in GBK.
constexpr const char kAnimalUpdate[] = "\xb6\xaf\xce\xef\xb8\xfc\xd0\xc2";
constexpr const char kFileUpdate[] = "\xce\xc4\xbc\xfe\xb8\xfc\xd0\xc2";

// The texts are told apart by local id, so getView can find them again in a recycled row. Both
// rules anchor to the row itself, one for the horizontal and one for the vertical place.
Korrin::G_TextView* addText(Korrin::G_RelativeLayout* row, int localId, int rule1, int rule2, int left, int right) {
    auto* text = new Korrin::G_TextView();
    text->setTextColor(Korrin::Rgb(0.0f, 0.0f, 0.0f));
    text->setId(localId);
    auto* params = new Korrin::G_RelativeLayoutParams(-2, -2, 0, 0);
    params->addRule(rule1, row);
    params->addRule(rule2, row);
    params->setMargin(left, 0, right, 0);
    row->addView(text, params);
    return text;
}

Korrin::G_View* newRow() {
    using P = Korrin::G_RelativeLayoutParams;
    auto* row = new Korrin::G_RelativeLayout();
    row->setColor(Korrin::Rgb(1.0f, 0.0f, 0.0f));
    row->setAlpha(0.0f);
    row->setLayoutParams(new Korrin::G_GridViewLayoutParams(-1, -2));
    addText(row, UpdaterResultAdapter::kKindText, P::ALIGN_LEFT, P::ALIGN_BOTTOM, 20, 0);
    addText(row, UpdaterResultAdapter::kSizeText, P::ALIGN_RIGHT, P::ALIGN_BOTTOM, 0, 20);
    addText(row, UpdaterResultAdapter::kCountText, P::CENTER_HORIZONTAL, P::CENTER_VERTICAL, 0, 0);
    return row;
}

}  // namespace

UpdaterResultAdapter::UpdaterResultAdapter(Korrin::G_GUIManager* gui) : mGUIManager(gui) {}

UpdaterResultAdapter::~UpdaterResultAdapter() = default;

// Clears before it copies, so `records` must not be this adapter's own list: it would be empty by
// the time the loop reads it.
void UpdaterResultAdapter::setRecords(const std::list<UpdaterInfo>& records) {
    mRecords.clear();
    for (const UpdaterInfo& info : records) mRecords.push_back(info);
}

int UpdaterResultAdapter::getCount() { return static_cast<int>(mRecords.size()); }

bool UpdaterResultAdapter::isEmpty() { return mRecords.empty(); }

// A position outside the list hands `reuse` back untouched, which is null if the grid passed none.
Korrin::G_View* UpdaterResultAdapter::getView(int position, Korrin::G_View* reuse, Korrin::G_GridView*) {
    if (position < 0 || position >= getCount()) return reuse;
    Korrin::G_View* row = reuse;
    if (!row) {
        row = newRow();
        ++mRowsBuilt;
    }
    // A list has no random access, so the walk takes `position` steps. The range check above keeps
    // the iterator short of end().
    auto it = mRecords.begin();
    for (int i = 0; i < position; ++i) ++it;
    const UpdaterInfo& info = *it;

    // A text that is absent or of another type is skipped, and the rest of the row is still
    // filled.
    if (auto* kind = dynamic_cast<Korrin::G_TextView*>(row->getViewById(kKindText))) {
        char text[256];
        std::memset(text, 0, sizeof text);
        // Kind 0 is the animal update; each other value reads as a file update.
        std::snprintf(text, sizeof text, "%s", info.kind == 0 ? kAnimalUpdate : kFileUpdate);
        kind->setText(std::string(text));
    }
    if (auto* count = dynamic_cast<Korrin::G_TextView*>(row->getViewById(kCountText))) count->setText(info.count);
    if (auto* size = dynamic_cast<Korrin::G_TextView*>(row->getViewById(kSizeText))) {
        // By the unit rule in updater.h, 1,536 bytes read "1.50KB".
        size->setText(updaterSizeText(info.bytes));
        size->setTextColor(Korrin::Rgb(0, 0, 204));
    }
    return row;
}
