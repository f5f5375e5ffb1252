#include "client/ui/widgets/quantity_field.h"

#include "client/ui/purchase_panels.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

QuantityFieldPictures registerQuantityFieldPictures(G_GUIManager* gui) {
    const auto picture = [gui](const char* file) {
        return gui->registerTexture(kUIPackPath, file, kTextureTypePng, true, 0);
    };
    // A braced list runs left to right: the pictures register in this order.
    return {picture("left_jiantou_up.png"), picture("left_jiantou_down.png"), picture("right_jiantou_up.png"),
            picture("right_jiantou_down.png"), picture("middle_kuang.png")};
}

QuantityColumnViews addQuantityColumn(G_GUIManager* gui, CFarmScriptInterface* farm, G_RelativeLayout* dialog,
                                      const QuantityColumn& column, const QuantityFieldPictures& pictures,
                                      G_ABaseTexture* goods, G_MouseListener* plus, G_MouseListener* minus) {
    using P = G_RelativeLayoutParams;
    QuantityColumnViews views{};
    views.picture = new G_View();
    views.picture->setTexture(goods);
    P* p = new P(80, 80, 0, 0);
    p->addRule(P::ALIGN_TOP, dialog);
    p->addRule(P::ALIGN_LEFT, dialog);
    p->mTopMargin = column.pictureTop;
    p->mLeftMargin = 30;
    dialog->addView(views.picture, p);
    gui->registerView(column.pictureId, views.picture);

    views.field = new G_SpinView(VALUE_TYPE_INT, SPIN_STYLE_BUTTONS);
    views.field->setAlpha(0.0f);
    views.field->setMinValue(1.0f);
    views.field->setInterval(static_cast<float>(column.step));
    views.field->setSubButtonTexture(pictures.minus, pictures.minusDown);
    views.field->setAddButtonTexture(pictures.plus, pictures.plusDown);
    views.field->setEditViewTexture(pictures.frame);
    p = new P(146, 40, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, views.picture);
    p->addRule(P::BELOW, views.picture);
    p->mTopMargin = column.fieldTop;
    dialog->addView(views.field, p);
    gui->registerView(column.fieldId, views.field);
    views.field->addAddListener(plus);
    views.field->addSubListener(minus);
    views.field->addEnterNumListener(new SpinEnterNumListener(gui, farm, column.fieldId, column.entryLimit));

    p = new P(-2, -2, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, views.field);
    p->addRule(P::BELOW, views.field);
    p->mTopMargin = 3;
    views.caption = addPanelText(dialog, column.caption, kPanelGrey, p);
    if (column.captionId) gui->registerView(column.captionId, views.caption);
    return views;
}

G_SpinView* QuantityDialogListener::field() const {
    return dynamic_cast<G_SpinView*>(mGUIManager->getViewById(mFieldId));
}
