// engine/gui/font/font_library_file.h
// A ".fon" glyph library file as the programs name it in their tables: where
// it lies, its script, its glyph cell, and the nominal size and style it is
// chosen by. The game's and the dialogs' tables use it, and so does the
// demo data generator that writes the files.
#pragma once

namespace Korrin {

struct FontLibraryFile {
    const char* path;
    bool chinese;
    int width;
    int height;
    int size;
    int style;
};

}  // namespace Korrin
