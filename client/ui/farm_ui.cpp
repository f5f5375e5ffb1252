#include "client/ui/farm_ui.h"

#include "client/game/scene_control.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"

using namespace Korrin;

CFarmUI* CFarmUI::sInstance = nullptr;

CFarmUI* CFarmUI::getInstance() {
    if (!sInstance) sInstance = new CFarmUI();
    return sInstance;
}

CFarmUI::~CFarmUI() {
    if (sInstance == this) sInstance = nullptr;
}

bool CFarmUI::createRoot(CFarmScriptInterface* farm) {
    if (farm == nullptr) {
        logPrint("createUI", "failed in scriptInterface == null");
        return false;
    }
    mFarm = farm;
    mGUIManager = farm->getGUIManager();
    mRootView = new G_RelativeLayout();
    mRootView->setAlpha(0.0f);
    mGUIManager->addContentView(mRootView);
    mGUIManager->registerView(kFarmUIRootId, mRootView);
    return true;
}

G_ABaseTexture* CFarmUI::registerPicture(const char* file) {
    return mGUIManager->registerTexture(kUIPackPath, file, kTextureTypePng, true, 0);
}
