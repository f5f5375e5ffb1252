// app/png_resources.h
// The PNG pictures compiled into the program (its icon, the window frame
// pieces), looked up by resource number. The table is generated at build time.
// Constant data: any thread.
#pragma once

#include <cstddef>

struct PngResource {
    int id;
    const unsigned char* bytes;
    std::size_t size;
};

// Null when the program carries no picture of that number.
const PngResource* findPngResource(int id);
