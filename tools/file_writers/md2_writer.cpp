/*
 * Builds an MD2 file in memory from caller-chosen values. writeMd2 first serialises each section
 * into its own string, derives the header offsets from their lengths, then joins header and
 * sections in that same order. The small put helpers fix the byte order, patchInt32 and readInt32
 * work on finished bytes, and uprightGridMd2 fills an Md2Content and passes it through writeMd2.
 */
#include "tools/file_writers/md2_writer.h"

#include <cstring>

namespace FileWriters {
namespace {

void putInt32(std::string& out, int32_t value) {
    // Shifting the unsigned bits gives the same bytes on any host: -2 becomes FE FF FF FF.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void putInt16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void putFloat(std::string& out, float value) {
    uint32_t bits;
    // Copies the bit pattern without converting the value: 1.0f is 0x3F800000, stored as 00 00 80
    // 3F.
    std::memcpy(&bits, &value, sizeof bits);
    putInt32(out, static_cast<int32_t>(bits));
}

void putFixedText(std::string& out, const std::string& text, std::size_t width) {
    // Text as long as the field or longer fills it completely, leaving no terminating NUL.
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}

}  // namespace

std::string writeMd2(const Md2Content& content) {
    const int32_t vertexCount =
        content.frames.empty() ? 0 : static_cast<int32_t>(content.frames[0].vertices.size());
    // 24 bytes of scale and translate, 16 of name and 4 per vertex: 9 vertices without padding
    // give 76. A frame with another vertex count would put the frames after it off this stride.
    const int32_t frameSize = 40 + 4 * vertexCount + content.framePadding;
    // The set count selects the variant, not ident, so the caller must choose an ident that
    // matches.
    const bool variant = content.normalSetsPerFrame != 0;

    std::string skins;
    for (const std::string& name : content.skins) putFixedText(skins, name, 64);

    std::string texCoords;
    for (const Md2TexCoordContent& c : content.texCoords) {
        putInt16(texCoords, static_cast<uint16_t>(c.s));
        putInt16(texCoords, static_cast<uint16_t>(c.t));
    }

    std::string triangles;
    for (const Md2TriangleContent& tri : content.triangles) {
        // 12 bytes per triangle: the three vertex indices come before the three texture coordinate
        // indices.
        for (uint16_t v : tri.vertex) putInt16(triangles, v);
        for (uint16_t c : tri.texCoord) putInt16(triangles, c);
    }

    std::string frames;
    for (const Md2FrameContent& frame : content.frames) {
        for (float s : frame.scale) putFloat(frames, s);
        for (float t : frame.translate) putFloat(frames, t);
        putFixedText(frames, frame.name, 16);
        for (const Md2VertexBytes& v : frame.vertices) {
            frames.push_back(static_cast<char>(v.x));
            frames.push_back(static_cast<char>(v.y));
            frames.push_back(static_cast<char>(v.z));
            frames.push_back(static_cast<char>(v.normalIndex));
        }
        frames.append(static_cast<std::size_t>(content.framePadding), '\0');
    }

    std::string glArea;
    if (variant) {
        // The header gives only the sets per frame, so the caller must supply blocks that agree
        // with the frame and triangle counts.
        for (const std::vector<Md2Normal>& block : content.normalBlocks)
            for (const Md2Normal& n : block)
                for (float c : n) putFloat(glArea, c);
    } else {
        for (int32_t word : content.glCommands) putInt32(glArea, word);
    }

    // Each offset is the previous one plus that section's length. One skin, one texture coordinate
    // and two triangles give 68, 132, 136 and frames at 160.
    const int32_t skinsOffset = static_cast<int32_t>(kMd2HeaderSize);
    const int32_t texCoordsOffset = skinsOffset + static_cast<int32_t>(skins.size());
    const int32_t trianglesOffset = texCoordsOffset + static_cast<int32_t>(texCoords.size());
    const int32_t framesOffset = trianglesOffset + static_cast<int32_t>(triangles.size());
    const int32_t glOffset = framesOffset + static_cast<int32_t>(frames.size());
    const int32_t endOffset = glOffset + static_cast<int32_t>(glArea.size());

    std::string out;
    // The order of these seventeen words must match the Md2Field offsets, or tests would patch the
    // wrong field.
    putInt32(out, content.ident);
    putInt32(out, content.version);
    putInt32(out, content.skinWidth);
    putInt32(out, content.skinHeight);
    putInt32(out, frameSize);
    putInt32(out, static_cast<int32_t>(content.skins.size()));
    putInt32(out, vertexCount);
    putInt32(out, static_cast<int32_t>(content.texCoords.size()));
    putInt32(out, static_cast<int32_t>(content.triangles.size()));
    putInt32(out, variant ? content.normalSetsPerFrame : static_cast<int32_t>(content.glCommands.size()));
    putInt32(out, static_cast<int32_t>(content.frames.size()));
    putInt32(out, skinsOffset);
    putInt32(out, texCoordsOffset);
    putInt32(out, trianglesOffset);
    putInt32(out, framesOffset);
    putInt32(out, glOffset);
    putInt32(out, endOffset);
    out += skins;
    out += texCoords;
    out += triangles;
    out += frames;
    out += glArea;
    return out;
}

void patchInt32(std::string& bytes, std::size_t offset, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    // Bytes past the end are skipped, so the string never grows and a word crossing the end is
    // patched in part.
    for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
        bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

int32_t readInt32(const std::string& bytes, std::size_t offset) {
    uint32_t bits = 0;
    // Bytes past the end read as zero. The step through uint8_t stops a negative char from
    // spreading its sign into the higher bits.
    for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

// cells must lie in 1 to 255: it divides size, grid positions are stored in one byte, and 256 ×
// 256 vertices just fit 16-bit indices.
std::string uprightGridMd2(int cells, float size, float lift) {
    Md2Content content;
    content.skinWidth = 16;
    content.skinHeight = 16;
    content.texCoords = {{8, 8}};
    Md2FrameContent frame;
    // Scale turns grid numbers into units: with 4 cells and size 2 the step is 0.5, and column 4
    // lands at 4 × 0.5 - 1 = 1, the right edge.
    const float step = size / static_cast<float>(cells);
    // File x and z become the engine's x and y; file y (0) its z.
    frame.scale = {{step, 1.0f, step}};
    frame.translate = {{-size / 2.0f, 0.0f, 0.0f}};
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            frame.vertices.push_back(Md2VertexBytes{static_cast<uint8_t>(i), 0, static_cast<uint8_t>(j), 0});
    // Must follow the order of the vertex loop above, i running fastest: with 2 cells, at(1, 2) is
    // 2 × 3 + 1 = 7.
    auto at = [cells](int i, int j) { return static_cast<uint16_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // Both triangles share the diagonal and turn the same way, so they face the same side.
            // With 2 cells the first square gives 0, 1, 4 and 0, 4, 3.
            content.triangles.push_back({{{at(i, j), at(i + 1, j), at(i + 1, j + 1)}}, {{0, 0, 0}}});
            content.triangles.push_back({{{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}, {{0, 0, 0}}});
        }
    }
    Md2FrameContent lifted = frame;
    lifted.translate[2] = lift;
    content.frames = {frame, lifted};
    return writeMd2(content);
}

}  // namespace FileWriters
