// app/ui/message_box.h
// The program's notice box: CExMessageBoxDlg, a skinned panel with a wrapped
// text and one OK button ("确认"), shown by ExMessageBox from any thread. Its
// width follows the text up to 962 pixels, its height the number of lines;
// it is centred in the game view, dragged by its top 30 pixels, closed by
// OK, Enter on the focused button, or Escape.
// The geometry, wrapping and line placement are pure functions so the rules
// can be checked without a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ui/skin_button.h"
#include "app/ui/skin_panel.h"
#include "app/ui/skin_text.h"

// The result of the last box's button (1 for OK); shared by every box.
extern int g_exMessageBoxResult;

namespace MessageBoxRules {

constexpr int kMaxLineWidth = 962;
// The OK button: 50 x 14 dialog units of the box's template font.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

struct Layout {
    int width = 0;
    int height = 0;
    int lines = 1;
    // Top-left in the area's coordinates.
    int left = 0;
    int top = 0;
    // Client coordinates of the box.
    Skin::SkinRect textRect;
    Skin::SkinRect okRect;
};

// The program's own questions (the box that asks) stay inside the game
// view, this far from each side, however narrow the view.
constexpr int kChoiceMargin = 20;

// cx, cy: the whole text measured as one line; the area the box is centred
// in; the widest the box may be; the lines its text wraps into, when more
// than the width's share of the text gives.
Layout layout(int cx, int cy, int buttonWidth, int buttonHeight, const Skin::SkinRect& area,
              int maxWidth = kMaxLineWidth, int atLeastLines = 1);

// Breaks the text into lines no wider than `width`, one character past the
// width at a time; words are not kept together, line breaks are ordinary
// characters. A character wider than the width gets a line of its own.
std::vector<std::string> wrap(const std::string& text, int width, const std::function<int(const std::string&)>& measure);

// Tops of the lines: pitch = rectangle height / lines, or h + 2 when that is
// below the line height h; the first at top + (pitch - h) / 2.
std::vector<int> lineTops(const Skin::SkinRect& textRect, int lines, int lineHeight);

}  // namespace MessageBoxRules

class CExMessageBoxDlg : public SkinPanel {
public:
    static constexpr int kOkId = 1006;
    static constexpr int kButton2Id = 1020;
    static constexpr int kButton3Id = 1021;
    static constexpr int kCheckId = 1022;
    static constexpr int kFontSize = 14;

    // Caption empty: "提示".
    CExMessageBoxDlg(const std::string& text, const std::string& caption);

    // A box that asks: OK reads `okCaption` and a second button beside it
    // `cancelCaption` (GBK); the second button and Escape answer 2; the box
    // keeps inside the area, kChoiceMargin from its sides, its text wrapped
    // to that width. Called before OnInitDialog.
    void setChoice(const std::string& okCaption, const std::string& cancelCaption);

    // Sizes, places and skins the box, centred in `area` (the game view).
    void OnInitDialog(const Skin::SkinRect& area, const std::string& programDir);

    const MessageBoxRules::Layout& layoutInfo() const { return m_layout; }
    const std::vector<std::string>& lines() const { return m_lines; }
    CBtnBF* okButton() const { return m_ok; }
    CBtnBF* cancelButton() const { return m_cancel; }

    void onCommand(int id) override;

protected:
    void paintContent(Skin::DialogBackBuffer& canvas) override;
    bool preTranslateKey(int key) override;
    void onLButtonDown(int x, int y) override;

private:
    std::string m_text;
    uint32_t m_textColour = 0;
    MessageBoxRules::Layout m_layout;
    std::vector<std::string> m_lines;
    CBtnBF* m_ok = nullptr;
    CBtnBF* m_cancel = nullptr;
    std::string m_okCaption;
    std::string m_cancelCaption;
};

// Shows the box and returns when it is closed, on any thread. Returns the
// shared result. Without a game view to show it in, or while the window
// closes, it logs the text and returns at once.
int ExMessageBox(const std::string& caption, const std::string& text);
// The same for the program's UTF-16 texts (an empty caption is "提示");
// characters GBK lacks show as "?".
int ExMessageBox(const std::u16string& caption, const std::u16string& text);
// The box that asks (GBK texts): 1 when OK was chosen, 2 for the second
// button or Escape, 0 when no box could be shown or the window closed.
int ExChoiceBox(const std::string& caption, const std::string& text, const std::string& okCaption,
                 const std::string& cancelCaption);
