// client/update/updater_result_adapter.h
// The adapter of the update screen's summary grid: a copy of the summary
// records (kind, number of files, bytes), one row per record with the kind
// of update, the number of files and their total size. Rows handed back by
// the grid are refilled, never rebuilt.
// Window thread, inside the frame (under the engine lock).
#pragma once

#include <list>

#include "client/update/version_file.h"
#include "engine/gui/grid_view.h"

namespace Korrin {
class G_GUIManager;
}

class UpdaterResultAdapter : public Korrin::G_ListAdapter {
public:
    // Local ids of a row's three texts.
    static constexpr int kKindText = 1;
    static constexpr int kSizeText = 2;
    static constexpr int kCountText = 3;

    explicit UpdaterResultAdapter(Korrin::G_GUIManager* gui);
    ~UpdaterResultAdapter() override;

    // Replaces the records by copies of `records`, in order.
    void setRecords(const std::list<UpdaterInfo>& records);
    const std::list<UpdaterInfo>& records() const { return mRecords; }

    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* reuse, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // Rows built so far (refills do not count).
    int rowsBuilt() const { return mRowsBuilt; }
    Korrin::G_GUIManager* guiManager() const { return mGUIManager; }

private:
    Korrin::G_GUIManager* mGUIManager;
    std::list<UpdaterInfo> mRecords;
    int mRowsBuilt = 0;
};
