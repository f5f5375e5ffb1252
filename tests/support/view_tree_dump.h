// tests/support/view_tree_dump.h
// A text dump of a view tree, one view a line, children indented under
// their group in insertion order: id, class, type code, laid-out local and
// absolute rectangles, visibility, enabled and clickable flags, alpha, the
// text (GBK bytes outside printable ASCII as \xNN) with its colour and
// size, and the file names of every picture the view shows. Two builds of
// the same interface dump the same bytes; any moved, resized, renamed or
// retextured view changes its line.
// Window thread, under the engine lock.
#pragma once

#include <string>

namespace Korrin {
class G_View;
}

namespace TestSupport {

std::string dumpViewTree(Korrin::G_View* top);

}  // namespace TestSupport
