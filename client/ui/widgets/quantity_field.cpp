/*
 * Builds the picture, number field and caption of a quantity dialog as views hung from one
 * another. The column anchors the field to its picture, and the caption is anchored to the field,
 * so each view has to exist before the next is laid out. The registered id links the field to
 * later clicks: the number entry and the dialog's listeners hold that id, not the field's address.
 */
#include "client/ui/widgets/quantity_field.h"

#include "client/ui/trade/purchase_panels.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

using P = G_RelativeLayoutParams;

// The braces fill the struct by position, so the files must follow its fields: the left_ pair is
// minus, the right_ pair plus, the middle_ one the frame.
QuantityFieldPictures registerQuantityFieldPictures(G_GUIManager* gui) {
    const auto picture = [gui](const char* file) {
        return gui->registerTexture(kUIPackPath, file, kTextureTypePng, true, 0);
    };
    // A braced list runs left to right: the pictures register in this order.
    return {picture("left_jiantou_up.png"), picture("left_jiantou_down.png"), picture("right_jiantou_up.png"),
            picture("right_jiantou_down.png"), picture("middle_kuang.png")};
}

G_SpinView* addQuantityField(G_GUIManager* gui, CFarmScriptInterface* farm, G_RelativeLayout* dialog,
                             const QuantityField& place, const QuantityFieldPictures& pictures, G_MouseListener* plus,
                             G_MouseListener* minus) {
    auto* field = new G_SpinView(VALUE_TYPE_INT, SPIN_STYLE_BUTTONS);
    field->setAlpha(0.0f);
    field->setMinValue(1.0f);
    // With 0 the call is skipped and the field keeps the maximum it already has; passing 0 on
    // would put the maximum under the minimum of 1.
    if (place.maxValue) field->setMaxValue(static_cast<float>(place.maxValue));
    field->setInterval(static_cast<float>(place.step));
    field->setSubButtonTexture(pictures.minus, pictures.minusDown);
    field->setAddButtonTexture(pictures.plus, pictures.plusDown);
    field->setEditViewTexture(pictures.frame);
    P* p = new P(146, 40, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, place.centreOn);
    p->addRule(P::BELOW, place.below);
    p->mTopMargin = place.top;
    dialog->addView(field, p);
    gui->registerView(place.id, field);
    field->addAddListener(plus);
    field->addSubListener(minus);
    field->addEnterNumListener(new SpinEnterNumListener(gui, farm, place.id, place.entryLimit));
    return field;
}

G_TextView* addQuantityCaption(G_GUIManager* gui, G_RelativeLayout* dialog, G_View* field, const char* caption,
                               int id) {
    P* p = new P(-2, -2, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, field);
    p->addRule(P::BELOW, field);
    p->mTopMargin = 3;
    G_TextView* text = addPanelText(dialog, caption, kPanelGrey, p);
    if (id) gui->registerView(id, text);
    return text;
}

QuantityColumnViews addQuantityColumn(G_GUIManager* gui, CFarmScriptInterface* farm, G_RelativeLayout* dialog,
                                      const QuantityColumn& column, const QuantityFieldPictures& pictures,
                                      G_ABaseTexture* goods, G_MouseListener* plus, G_MouseListener* minus) {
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

    // The literal 0 is maxValue. The picture serves as both centreOn and below: with pictureTop 20
    // and fieldTop 10 it spans 20 to 100, the field 110 to 150, and the caption starts at 153.
    views.field = addQuantityField(gui, farm, dialog,
                                   {column.fieldId, column.step, 0, column.entryLimit, views.picture, views.picture,
                                    column.fieldTop},
                                   pictures, plus, minus);
    views.caption = addQuantityCaption(gui, dialog, views.field, column.caption, column.captionId);
    return views;
}

// dynamic_cast gives null for a null view and for a view of another type alike, so one null test
// covers both.
G_SpinView* QuantityDialogListener::field() const {
    return dynamic_cast<G_SpinView*>(mGUIManager->getViewById(mFieldId));
}
