// client/ui/widgets/quantity_field.h
// What a dialog that asks "how many" is built around (the add-herbage
// panel, the storehouse's sale dialog, the purchase panels): the column of
// the goods picture, the quantity field under it and the caption under the
// field, or the field and caption alone; and the
// base of the dialog's listeners, which find the field by its id when
// clicked rather than keep its address.
// Views belong to the dialog, listeners to the view they are added to.
// Window thread, inside the frame's engine lock.
#pragma once

#include "engine/gui/event.h"

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
class G_RelativeLayout;
class G_SpinView;
class G_TextView;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;

// The field's pictures in the interface pack.
struct QuantityFieldPictures {
    Korrin::G_ABaseTexture* minus;
    Korrin::G_ABaseTexture* minusDown;
    Korrin::G_ABaseTexture* plus;
    Korrin::G_ABaseTexture* plusDown;
    Korrin::G_ABaseTexture* frame;
};

// Registers the five pictures (deferred), in the order of the struct.
QuantityFieldPictures registerQuantityFieldPictures(Korrin::G_GUIManager* gui);

// Where one dialog's column goes and the ids it registers.
struct QuantityColumn {
    int pictureId;
    int pictureTop;   // from the dialog's top
    int fieldId;
    int fieldTop;     // between the picture and the field
    int step;         // the arrows' step
    int entryLimit;   // handed to the number entry
    const char* caption;
    int captionId;    // 0: not registered
};

struct QuantityColumnViews {
    Korrin::G_View* picture;
    Korrin::G_SpinView* field;
    Korrin::G_TextView* caption;
};

// Where a quantity field goes and how it counts.
struct QuantityField {
    int id;
    int step;                // the arrows' step
    int maxValue;            // 0: left to whoever fills the field
    int entryLimit;          // handed to the number entry
    Korrin::G_View* centreOn;  // centred under this view
    Korrin::G_View* below;
    int top;                 // between `below` and the field
};

// The transparent 146 x 40 field, from 1, registered under its id, then
// given its plus and minus listeners and the number entry.
Korrin::G_SpinView* addQuantityField(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm,
                                     Korrin::G_RelativeLayout* dialog, const QuantityField& place,
                                     const QuantityFieldPictures& pictures, Korrin::G_MouseListener* plus,
                                     Korrin::G_MouseListener* minus);

// The grey caption centred 3 pixels under `field`; registered under `id`
// (0: not registered).
Korrin::G_TextView* addQuantityCaption(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* dialog,
                                       Korrin::G_View* field, const char* caption, int id);

// The column at the dialog's left: the picture `goods` (null: none yet),
// 80 x 80 and 30 pixels in; centred under it the transparent field, from 1
// (to 99 until a filler sets the maximum), with its plus and minus
// listeners and the number entry; centred under that the grey caption.
// The views are registered in that order.
QuantityColumnViews addQuantityColumn(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm,
                                      Korrin::G_RelativeLayout* dialog, const QuantityColumn& column,
                                      const QuantityFieldPictures& pictures, Korrin::G_ABaseTexture* goods,
                                      Korrin::G_MouseListener* plus, Korrin::G_MouseListener* minus);

// A listener of such a dialog: its buttons' and its field's arrows'.
class QuantityDialogListener : public Korrin::G_MouseListener {
public:
    QuantityDialogListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int fieldId)
        : mGUIManager(gui), mFarm(farm), mFieldId(fieldId) {}

protected:
    // The dialog's field; null when no spin view is registered under its id.
    Korrin::G_SpinView* field() const;

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    int mFieldId;
};
