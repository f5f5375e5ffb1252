/*
 * Turns a view tree into text that can be compared byte for byte. dumpViewTree() starts the
 * recursion, and dump() writes one line for a view before going on to its children one level
 * deeper. The small helpers format names, strings, rectangles and pictures, and what they produce
 * holds no addresses, so equal trees give equal text.
 */
#include "tests/support/view_tree_dump.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/asset/asset.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"

namespace TestSupport {

namespace {

std::string className(const Korrin::G_View* v) {
    const char* mangled = typeid(*v).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free. If demangling fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : mangled;
}

std::string escaped(const std::string& bytes) {
    std::string out;
    // Reading bytes as unsigned keeps 0xC4 from being sign-extended, so it becomes \xc4. A newline
    // becomes \x0a, which keeps each view on one line.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

std::string rect(const Korrin::Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d %d,%d)", r.x1, r.y1, r.x2, r.y2);
    return text;
}

void picture(std::string& line, const char* what, const Korrin::G_ABaseTexture* t) {
    // A missing picture adds nothing, so gaining or losing one changes the line.
    if (t) line += std::string(" ") + what + "=" + escaped(t->mFileName);
}

void dump(Korrin::G_View* v, int depth, std::string& out) {
    char head[160];
    std::snprintf(head, sizeof head, "%*s%d %s 0x%x", depth * 2, "", v->getId(), className(v).c_str(), v->getType());
    std::string line = head;
    line += " " + rect(v->getRect()) + " abs" + rect(v->getAbsoluteRect());
    char flags[64];
    std::snprintf(flags, sizeof flags, " %s%s%s a=%.3f", v->isVisible() ? "V" : "-", v->isEnable() ? "E" : "-",
                  v->isClickable() ? "C" : "-", v->getAlpha());
    line += flags;
    // The casts are independent, so a view of several kinds gets the details of each.
    if (auto* text = dynamic_cast<Korrin::G_TextView*>(v)) {
        char style[48];
        std::snprintf(style, sizeof style, " colour=%08x size=%d", text->getTextColor(), text->getFontSize());
        line += style;
        line += " \"" + escaped(text->getText()) + "\"";
    }
    picture(line, "tex", v->getTexture());
    if (auto* button = dynamic_cast<Korrin::G_Button*>(v)) {
        picture(line, "down", button->getTexMouseDown());
        picture(line, "move", button->getTexMouseMove());
    }
    if (auto* blink = dynamic_cast<Korrin::G_BlinkView*>(v)) {
        for (int i = 0; i < blink->getPictureCount(); ++i) picture(line, "frame", blink->getPicture(i));
    }
    out += line + "\n";
    if (auto* group = dynamic_cast<Korrin::G_ViewGroup*>(v)) {
        for (Korrin::G_View* child : group->getInsertionOrder()) dump(child, depth + 1, out);
    }
}

}  // namespace

std::string dumpViewTree(Korrin::G_View* top) {
    std::string out;
    if (top) dump(top, 0, out);
    return out;
}

}  // namespace TestSupport
