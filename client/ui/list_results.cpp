/*
 * Does the page arithmetic for lists, writes the page indicator and ends a failed list load.
 */
#include "client/ui/list_results.h"

#include <cstdio>

#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

int listPageCount(int items, int pageSize) {
    if (pageSize < 1) pageSize = 1;
    if (items <= 0) return 1;
    // 13 items at 6 a page give 2 + 1 = 3, and 12 give 2. Testing the remainder avoids the
    // overflow that adding pageSize - 1 first could cause.
    return items / pageSize + (items % pageSize != 0 ? 1 : 0);
}

int steppedPage(int page, int pages, bool forward) {
    if (pages < 1) return 0;
    if (forward) return page >= 0 && page + 1 < pages ? page + 1 : 0;
    // Of 3 pages, 0 steps back to 2, and so does an outdated 3 or 5.
    return page > 0 && page <= pages ? page - 1 : pages - 1;
}

G_TextView* showPageText(G_GUIManager* gui, int viewId, int page, int pages) {
    auto* text = gui ? dynamic_cast<G_TextView*>(gui->getViewById(viewId)) : nullptr;
    if (text == nullptr) return nullptr;
    char line[32];
    std::snprintf(line, sizeof line, "%d/%d", page + 1, pages);
    text->setText(line);
    text->setVisible(true);
    return text;
}

void failListLoad(NetUIControl* ui, NET_RET_INFO* record) {
    ui->showFailure(record);
    stopLoadingEffect(ui->getGUIManager());
}
