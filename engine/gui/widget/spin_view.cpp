/*
 * Builds two widgets from child views and keeps what they show in step with their numbers. A click
 * on a spin button runs its listener, which steps the value cell, clamps it to the bounds and
 * writes it into the field as text. The value type decides which member of a cell is in use, so
 * reads and writes must follow it. The progress bar turns one fraction into both a width and a cut
 * of its picture.
 */
#include "engine/gui/widget/spin_view.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/gui/layout_params.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

namespace Korrin {

namespace SpinView {

void SubListener::mouseClicked(const G_MouseEvent&) { mSpin->sub(); }
void AddListener::mouseClicked(const G_MouseEvent&) { mSpin->add(); }

}  // namespace SpinView

namespace {

G_RelativeLayoutParams* ruled(int width, int height, G_View* anchor, int ruleA, int ruleB) {
    G_RelativeLayoutParams* params = new G_RelativeLayoutParams(width, height, 0, 0);
    params->addRule(ruleA, anchor);
    params->addRule(ruleB, anchor);
    return params;
}

// Truncation toward zero that cannot overflow.
int truncated(float value) {
    // Casting NaN or a float outside the int range is undefined, hence the three tests. As a
    // float, 2147483647 rounds up to 2147483648, so >= stops exactly at the first value that does
    // not fit.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

// Callers add two ints as long long, which cannot overflow: 2147483647 + 1 arrives as 2147483648
// and is cut back to 2147483647.
int saturated(long long value) {
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483648LL) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace

G_SpinView::G_SpinView(eValueType valueType, eSpinStyle spinStyle) : mSpinStyle(spinStyle), mValueType(valueType) {
    mType = CONTROL_SPIN_VIEW;
    mEditView = new G_EditText;
    mEditView->setTextColor(Rgb(0.0f, 0.0f, 0.0f));
    addView(mEditView, ruled(38, -1, this, G_RelativeLayoutParams::CENTER_HORIZONTAL,
                             G_RelativeLayoutParams::CENTER_VERTICAL));
    if (mSpinStyle == SPIN_STYLE_BUTTONS) {
        mSubButton = new G_Button;
        // Added during construction, before a caller can reach the button, so the spin view's own
        // step comes first.
        mSubButton->addMouseListener(new SpinView::SubListener(this));
        addView(mSubButton,
                ruled(50, -1, this, G_RelativeLayoutParams::ALIGN_LEFT, G_RelativeLayoutParams::CENTER_VERTICAL));
        mAddButton = new G_Button;
        mAddButton->addMouseListener(new SpinView::AddListener(this));
        addView(mAddButton,
                ruled(50, -1, this, G_RelativeLayoutParams::ALIGN_RIGHT, G_RelativeLayoutParams::CENTER_VERTICAL));
    }
    // Any other value type leaves all four cells null, which is what hasCells guards the number
    // methods against.
    if (mValueType == VALUE_TYPE_INT || mValueType == VALUE_TYPE_FLOAT) {
        mValue = new Cell;
        mInterval = new Cell;
        mMaxValue = new Cell;
        mMinValue = new Cell;
        write(mInterval, 1.0f);
        write(mMaxValue, 99.0f);
        write(mMinValue, 0.0f);
        *mValue = *mMinValue;
        // The first text is the integer form for both types ("0").
        char text[16];
        std::snprintf(text, sizeof text, "%d", truncated(read(mValue)));
        mEditView->setText(std::string(text));
    }
}

G_SpinView::~G_SpinView() {
    delete mValue;
    delete mInterval;
    delete mMaxValue;
    delete mMinValue;
}

void G_SpinView::write(Cell* cell, float value) {
    if (isInt())
        cell->i = truncated(value);
    else
        cell->f = value;
}

void G_SpinView::showValue() {
    if (!hasCells()) return;
    char text[64];
    if (isInt())
        std::snprintf(text, sizeof text, "%d", mValue->i);
    else
        std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(mValue->f));
    mEditView->setText(std::string(text));
}

// Does not clamp: with a maximum of 99, 150 is shown as it is, and the next sub() makes 149, which
// the clamp brings to 99.
void G_SpinView::setValue(float value) {
    if (!hasCells()) return;
    if (value <= read(mMaxValue) || value >= read(mMinValue)) write(mValue, value);
    showValue();
}

float G_SpinView::getValue() { return hasCells() ? read(mValue) : 0.0f; }

void G_SpinView::setMaxValue(float value) {
    if (!hasCells()) return;
    write(mMaxValue, value);
    // Copying the whole cell serves both value types. The text is rewritten only when the value
    // moves: lowering the maximum to 50 turns 80 into 50 and shows it.
    if (read(mValue) > read(mMaxValue)) {
        *mValue = *mMaxValue;
        showValue();
    }
}

void G_SpinView::setMinValue(float value) {
    if (!hasCells()) return;
    write(mMinValue, value);
    if (read(mValue) < read(mMinValue)) {
        *mValue = *mMinValue;
        showValue();
    }
}

// A new decimal spin view has a step of 1.0, so setInterval(0.5) makes it 1.5; an integer one
// given 2.9 steps by 2.
void G_SpinView::setInterval(float value) {
    if (!hasCells()) return;
    if (isInt())
        mInterval->i = truncated(value);
    else
        mInterval->f += value;
}

void G_SpinView::clampToRange() {
    if (read(mValue) > read(mMaxValue))
        *mValue = *mMaxValue;
    else if (read(mValue) < read(mMinValue))
        *mValue = *mMinValue;
}

void G_SpinView::add() {
    if (!hasCells()) return;
    if (isInt())
        mValue->i = saturated(static_cast<long long>(mValue->i) + mInterval->i);
    else
        mValue->f += mInterval->f;
    // Clamp before showing, or a step up from 99 with a maximum of 99 would put "100" in the
    // field.
    clampToRange();
    showValue();
}

void G_SpinView::sub() {
    if (!hasCells()) return;
    // At the lowest int a plain subtraction could wrap to a large positive number, which the clamp
    // would turn into the maximum; saturating keeps it low.
    if (isInt())
        mValue->i = saturated(static_cast<long long>(mValue->i) - mInterval->i);
    else
        mValue->f -= mInterval->f;
    clampToRange();
    showValue();
}

void G_SpinView::addTo(G_Button* button, G_MouseListener* listener) {
    if (!listener) return;
    if (button)
        button->addMouseListener(listener);
    else
        delete listener;  // no button to own it
}

void G_SpinView::addSubListener(G_MouseListener* listener) { addTo(mSubButton, listener); }
void G_SpinView::addAddListener(G_MouseListener* listener) { addTo(mAddButton, listener); }
void G_SpinView::addEnterNumListener(G_MouseListener* listener) { mEditView->addMouseListener(listener); }

void G_SpinView::setSubButtonTexture(G_ABaseTexture* normal, G_ABaseTexture* pressed) {
    if (!mSubButton) return;
    mSubButton->setTexture(normal);
    mSubButton->setTexMouseDown(pressed);
}

void G_SpinView::setAddButtonTexture(G_ABaseTexture* normal, G_ABaseTexture* pressed) {
    if (!mAddButton) return;
    mAddButton->setTexture(normal);
    mAddButton->setTexMouseDown(pressed);
}

void G_SpinView::setEditViewTexture(G_ABaseTexture* texture) { mEditView->setTexture(texture); }

G_ProgressBar::G_ProgressBar() {
    mType = CONTROL_PROGRESS_BAR;
    mProgressView = new G_View;
    // Added before the caption: drawing goes back to front, so the caption lies on top.
    addView(mProgressView,
            ruled(-1, -1, this, G_RelativeLayoutParams::ALIGN_LEFT, G_RelativeLayoutParams::CENTER_VERTICAL));
    mContentView = new G_TextView;
    addView(mContentView, ruled(-1, -1, this, G_RelativeLayoutParams::CENTER_HORIZONTAL,
                                G_RelativeLayoutParams::CENTER_VERTICAL));
}

void G_ProgressBar::setProgress(float progress) {
    // NaN is tested by name because it fails both comparisons and would otherwise pass through.
    if (std::isnan(progress) || progress < 0.0f)
        progress = 0.0f;
    else if (progress > 1.0f)
        progress = 1.0f;
    mProgress = progress;
    // Taken from the bar's params, not its laid-out rectangle, so set them first and call this
    // again after changing the width. A width of 200 at 0.25 gives a progress view 50 wide with
    // its picture cut at 0.25.
    const int barWidth = mLayoutParams ? mLayoutParams->getWidth() : 0;
    if (G_LayoutParams* params = mProgressView->getLayoutParams())
        params->setWidth(truncated(static_cast<float>(barWidth) * progress));
    // Cut the picture at the same fraction instead of squeezing it.
    mProgressView->setTexCoord(TEXCOORD_S1, progress);
    mProgressView->setTexCoord(TEXCOORD_S3, progress);
    mProgressView->requestLayout();
}

void G_ProgressBar::setBackgroundTexture(G_ABaseTexture* texture) { setTexture(texture); }
void G_ProgressBar::setProgressTexture(G_ABaseTexture* texture) { mProgressView->setTexture(texture); }
G_ABaseTexture* G_ProgressBar::getProgressTexture() const { return mProgressView->getTexture(); }

}  // namespace Korrin
