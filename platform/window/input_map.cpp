/*
 * Converts X keysyms, text and button state by pure lookups and arithmetic. A key takes two
 * separate ways: keyCodeForKeysym() names the key itself, while characterForKeysym() and utf8Of()
 * give the text it types, which printableUtf8() then filters. On both ways 0 or an empty string
 * means that there is nothing to report.
 */
#include "platform/window/input_map.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace Platform {

namespace {

struct KeyRow {
    unsigned long keysym;
    int code;
};

// Keys whose codes do not follow from their keysyms by arithmetic. Several keysyms may share a
// code, as both Return keys share 0x0D.
constexpr KeyRow kKeys[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09},       {XK_Return, 0x0D},     {XK_KP_Enter, 0x0D},
    {XK_Shift_L, 0x10},   {XK_Shift_R, 0x10},   {XK_Control_L, 0x11},  {XK_Control_R, 0x11},
    {XK_Alt_L, 0x12},     {XK_Alt_R, 0x12},     {XK_Pause, 0x13},      {XK_Caps_Lock, 0x14},
    {XK_Escape, 0x1B},    {XK_space, 0x20},     {XK_Prior, 0x21},      {XK_Next, 0x22},
    {XK_End, 0x23},       {XK_Home, 0x24},      {XK_Left, 0x25},       {XK_Up, 0x26},
    {XK_Right, 0x27},     {XK_Down, 0x28},      {XK_Insert, 0x2D},     {XK_Delete, 0x2E},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},  {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F}, {XK_Num_Lock, 0x90},  {XK_Scroll_Lock, 0x91},
    {XK_semicolon, 0xBA}, {XK_equal, 0xBB},     {XK_comma, 0xBC},      {XK_minus, 0xBD},
    {XK_period, 0xBE},    {XK_slash, 0xBF},     {XK_grave, 0xC0},      {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC}, {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};

}  // namespace

// The ranges work because these keysyms are consecutive, and those of digits and letters equal
// their ASCII codes: XK_c gives 'C', XK_KP_5 gives 0x65 and XK_F5 gives 0x74.
int keyCodeForKeysym(unsigned long keysym) {
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);  // '0'..'9'
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>(keysym - XK_a + 'A');
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(keysym - XK_KP_0 + 0x60);
    if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<int>(keysym - XK_F1 + 0x70);
    for (const KeyRow& row : kKeys) {
        if (row.keysym == keysym) return row.code;
    }
    return 0;
}

char32_t characterForKeysym(unsigned long keysym) {
    char32_t c = 0;
    // Latin-1 keysyms are their own code points; the others carry one below a marker byte, so
    // 0x010020AC gives 0x20AC, the euro sign.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) c = static_cast<char32_t>(keysym);
    else if ((keysym & 0xFF000000UL) == 0x01000000UL) c = static_cast<char32_t>(keysym & 0x00FFFFFFUL);
    // A keysym of neither form has left `c` at 0 and is refused here together with the control
    // characters.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF) return 0;
    return c;
}

// The first byte tells the length and each further byte holds six bits: 0x20AC becomes E2 82 AC.
std::string utf8Of(char32_t c) {
    std::string out;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// One malformed sequence discards the whole text, while a control character is merely left out:
// "a", BEL, "b" gives "ab".
std::string printableUtf8(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // Length 0 marks a byte that cannot start a character; the size test on the next line
        // catches a sequence cut off at the end.
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) return std::string();
        char32_t c = len == 1 ? lead : len == 2 ? (lead & 0x1F) : len == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) return std::string();
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms and surrogates are no characters.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below the least value 0x80 for two bytes, and are refused.
        if (c < least[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::string();
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) out.append(utf8, i, len);
        i += len;
    }
    return out;
}

bool isLeftDragOnly(unsigned int state) {
    constexpr unsigned int kExcluded = ShiftMask | ControlMask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
    return (state & Button1Mask) != 0 && (state & kExcluded) == 0;
}

}  // namespace Platform
