// engine/gui/widget/spin_view.h
// Two composite widgets built on a relative layout. G_SpinView is a number
// field between a minus and a plus button, with a step, a minimum and a
// maximum, for integer or decimal values. G_ProgressBar shows a fraction as a
// bar (its picture cut, not squeezed) under a caption.
// Children, their params and listeners are owned as in any view group; the
// spin view also owns the cells that hold its numbers.
// No lock: callers hold the engine lock; drawing on the window thread.
#pragma once

#include "engine/gui/event.h"
#include "engine/gui/layouts.h"

namespace Korrin {

class G_ABaseTexture;
class G_Button;
class G_EditText;
class G_TextView;

enum eSpinStyle : int {
    SPIN_STYLE_BUTTONS = 0,
    SPIN_STYLE_FIELD_ONLY = 1
};

enum eValueType : int {
    VALUE_TYPE_INT = 0,
    VALUE_TYPE_FLOAT = 1
};

class G_SpinView;

namespace SpinView {

// The minus and plus buttons' own click listeners: they step the value
// before the game's listeners on the same button run.
class SubListener : public G_MouseListener {
public:
    explicit SubListener(G_SpinView* spin) : mSpin(spin) {}
    void mouseClicked(const G_MouseEvent& event) override;

private:
    G_SpinView* mSpin;
};

class AddListener : public G_MouseListener {
public:
    explicit AddListener(G_SpinView* spin) : mSpin(spin) {}
    void mouseClicked(const G_MouseEvent& event) override;

private:
    G_SpinView* mSpin;
};

}  // namespace SpinView

class G_SpinView : public G_RelativeLayout {
public:
    G_SpinView(eValueType valueType, eSpinStyle spinStyle);
    ~G_SpinView() override;

    // Stores the value (truncated for integers) and shows it; a value
    // outside the range is stored as it is (callers enter numbers this way).
    void setValue(float value);
    float getValue();
    // The value follows a bound that moves past it.
    void setMaxValue(float value);
    void setMinValue(float value);
    // Integers: the step becomes the value; decimals: the value is added to
    // the step.
    void setInterval(float value);
    // One step up or down, clamped to the range.
    void add();
    void sub();

    // Listeners are owned by the button or field they are added to (after
    // the spin view's own); without buttons a button listener is deleted.
    void addSubListener(G_MouseListener* listener);
    void addAddListener(G_MouseListener* listener);
    void addEnterNumListener(G_MouseListener* listener);
    G_Button* GetSubButton() { return mSubButton; }
    G_Button* GetAddButton() { return mAddButton; }
    G_EditText* getEditView() { return mEditView; }
    // (normal, pressed)
    void setSubButtonTexture(G_ABaseTexture* normal, G_ABaseTexture* pressed);
    void setAddButtonTexture(G_ABaseTexture* normal, G_ABaseTexture* pressed);
    void setEditViewTexture(G_ABaseTexture* texture);

private:
    union Cell {
        int i;
        float f;
    };
    bool isInt() const { return mValueType == VALUE_TYPE_INT; }
    bool hasCells() const { return mValue != nullptr; }
    float read(const Cell* cell) const { return isInt() ? static_cast<float>(cell->i) : cell->f; }
    void write(Cell* cell, float value);
    void clampToRange();
    void showValue();
    static void addTo(G_Button* button, G_MouseListener* listener);

    eSpinStyle mSpinStyle;
    G_EditText* mEditView = nullptr;
    G_Button* mSubButton = nullptr;
    G_Button* mAddButton = nullptr;
    eValueType mValueType;
    Cell* mValue = nullptr;
    Cell* mInterval = nullptr;
    Cell* mMaxValue = nullptr;
    Cell* mMinValue = nullptr;
};

class G_ProgressBar : public G_RelativeLayout {
public:
    G_ProgressBar();

    // Clamped to 0..1 (NaN reads as 0); the progress view gets that part of
    // the bar's width and shows that part of its picture.
    void setProgress(float progress);
    float getProgress() const { return mProgress; }
    void setBackgroundTexture(G_ABaseTexture* texture);
    void setProgressTexture(G_ABaseTexture* texture);
    G_ABaseTexture* getProgressTexture() const;
    G_TextView* getContentView() const { return mContentView; }
    G_View* getProgressView() const { return mProgressView; }

private:
    G_View* mProgressView = nullptr;
    G_TextView* mContentView = nullptr;
    float mProgress = 0.0f;
};

}  // namespace Korrin
