/*
 * Serialises rows of game tables into byte strings, one function per format. Each writes its
 * header and then the records in the caller's order, taking counts and body lengths from the
 * vectors. Three formats are little-endian with fixed-size records; the talk table is big-endian
 * with records of varying length.
 */
#include "tools/file_writers/game_table_writer.h"

#include "protocol/byte_writer.h"

namespace FileWriters {

std::string levelExpFile(int32_t version, const std::vector<GradeRow>& rows) {
    Korrin::ByteWriter out;
    out.i32le(version);
    // Covers the records alone, not the header: 5 rows give 60.
    out.u32le(static_cast<uint32_t>(rows.size() * 12));
    out.u32le(static_cast<uint32_t>(rows.size()));
    for (const GradeRow& row : rows) {
        out.i32le(row.grade);
        out.i32le(row.experience);
        out.i32le(row.third);
    }
    return out.take();
}

std::string statuesFile(int32_t version, const std::vector<StatueRow>& rows) {
    Korrin::ByteWriter out;
    out.u32le(static_cast<uint32_t>(rows.size()));
    out.i32le(version);
    // A 4-byte id and 100 bytes of text; the 40 unused bytes are not counted.
    out.u32le(static_cast<uint32_t>(rows.size() * 104));
    out.zeros(40);
    for (const StatueRow& row : rows) {
        out.i32le(row.id);
        out.fixedString(row.pictureDir, 100);
    }
    return out.take();
}

std::string sceneConfigFile(const std::vector<EquipRow>& rows) {
    Korrin::ByteWriter out;
    out.zeros(8);
    out.u32le(static_cast<uint32_t>(rows.size()));
    out.zeros(8);
    // Two int32 and seven floats, 8 + 28 bytes: 2 rows give 72.
    out.u32le(static_cast<uint32_t>(rows.size() * 36));
    for (const EquipRow& row : rows) {
        out.i32le(row.id);
        out.i32le(row.modelID);
        for (float f : row.placement) out.f32le(f);
    }
    return out.take();
}

std::string animalTalkFile(const std::vector<TalkGroupRow>& groups) {
    Korrin::ByteWriter out;
    out.zeros(64);
    out.u32be(static_cast<uint32_t>(groups.size()));
    for (const TalkGroupRow& group : groups) {
        out.u32be(static_cast<uint32_t>(group.texts.size()));
        out.u32be(group.type);
        for (const std::string& text : group.texts) {
            out.u32be(0x3F800000);  // an unused value (1.0f)
            // Counts bytes, not characters.
            out.u32be(static_cast<uint32_t>(text.size()));
            out.string(text);
        }
    }
    return out.take();
}

}  // namespace FileWriters
