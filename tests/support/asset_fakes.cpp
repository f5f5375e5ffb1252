/*
 * Turns raw texture data and integer lists into containers that tests can compare by value.
 */
#include "tests/support/asset_fakes.h"

namespace TestSupport {

std::vector<uint8_t> pixelsOf(const Korrin::G_ABaseTexture& texture) {
    const unsigned char* data = texture.getImageData();
    if (!data) return {};
    return std::vector<uint8_t>(data, data + texture.mImageSize);
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    // The cast keeps the low eight bits, so 0x89 goes in as that byte.
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace TestSupport
