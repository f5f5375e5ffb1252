// tools/file_writers/config_ini_writer.cpp
#include "tools/file_writers/config_ini_writer.h"

#include "protocol/byte_writer.h"

#include <cassert>

namespace FileWriters {

namespace {

// One fixed-size block whose fields are placed at explicit offsets.
class Block {
public:
    // Zero-filled up front, so the size is fixed before any field is written and every byte no
    // field covers stays zero, including the gaps the writers below leave.
    explicit Block(std::size_t size) : mBytes(size, '\0') {}

    // Goes straight to patchInt32, so the bounds assert in place() does not check this offset.
    void i32(std::size_t offset, int32_t v) { patchInt32(mBytes, offset, v); }
    void f32(std::size_t offset, float v) {
        Korrin::ByteWriter w;
        w.f32le(v);
        place(offset, w.bytes());
    }
    void u8(std::size_t offset, uint8_t v) { place(offset, std::string(1, static_cast<char>(v))); }
    // The text and a NUL, cut to fit its field.
    void text(std::size_t offset, std::size_t width, const std::string& s) {
        Korrin::ByteWriter w;
        w.fixedString(s, width);
        place(offset, w.bytes());
    }
    // Takes 16 bytes: the integer word first, then x, y and z. In a model record, scale at 452
    // therefore ends where shadow begins, at 468.
    void vec(std::size_t offset, const IniVector& v) {
        i32(offset, v.word);
        f32(offset + 4, v.x);
        f32(offset + 8, v.y);
        f32(offset + 12, v.z);
    }
    const std::string& bytes() const { return mBytes; }

private:
    void place(std::size_t offset, const std::string& field) {
        // A field must lie wholly inside the block. Replacing as many bytes as the field holds
        // keeps the length unchanged, and with it the offset of every later record.
        assert(offset + field.size() <= mBytes.size());
        mBytes.replace(offset, field.size(), field);
    }
    std::string mBytes;
};

// The four 100-byte texts run from 12 to 412. The single-byte fields at 416, 432 and 444 are each
// followed by zero bytes up to the next field.
std::string model(const IniModel& m) {
    Block b(500);
    b.i32(0, m.id);
    b.i32(4, m.entityType);
    b.i32(8, m.kind);
    b.text(12, 100, m.mesh);
    b.text(112, 100, m.meshPack);
    b.text(212, 100, m.texture);
    b.text(312, 100, m.texturePack);
    b.i32(412, m.renderFlags);
    b.u8(416, m.renderOption);
    for (int i = 0; i < 3; ++i) b.i32(420 + 4 * i, m.frameValues[i]);
    b.u8(432, m.movable);
    b.u8(444, m.pickable);
    b.i32(448, m.collisionType);
    b.vec(452, m.scale);
    b.vec(468, m.shadow);
    b.i32(484, m.goodsId);
    b.i32(488, m.cribKey);
    b.i32(492, m.lookumType);
    b.i32(496, m.renderPriority);
    return b.bytes();
}

std::string frames(const IniFrames& f) {
    Block b(52);
    b.i32(0, f.modelId);
    // Each action takes 12 bytes, its flag padded to four: action 3 has its flag at 40, first at
    // 44 and last at 48, which ends the record at 52.
    for (int i = 0; i < 4; ++i) {
        b.u8(4 + 12 * i, f.actions[i].enabled);
        b.i32(8 + 12 * i, f.actions[i].first);
        b.i32(12 + 12 * i, f.actions[i].last);
    }
    return b.bytes();
}

std::string camera(const IniCamera& c) {
    Block b(76);
    b.i32(0, c.id);
    b.i32(4, c.type);
    b.i32(8, c.a);
    b.i32(12, c.b);
    for (int i = 0; i < 3; ++i) b.f32(16 + 4 * i, c.floats[i]);
    for (int i = 0; i < 3; ++i) b.vec(28 + 16 * i, c.vectors[i]);
    return b.bytes();
}

std::string script(const IniScript& s) {
    Block b(268);
    b.i32(0, s.id);
    b.i32(4, s.priority);
    b.i32(8, s.type);
    b.text(12, 256, s.path);
    return b.bytes();
}

// The props form is the plain 204-byte record with 24 bytes added. Without `props`, propsValue and
// propsName are dropped even if the caller set them.
std::string goods(const IniGoods& g, bool props) {
    Block b(props ? 228 : 204);
    b.i32(0, g.goodsId);
    b.text(4, 100, g.picDir);
    b.text(104, 100, g.picFile);
    if (props) {
        b.i32(204, g.propsValue);
        b.text(208, 20, g.propsName);
    }
    return b.bytes();
}

std::string gameRule(const IniGameRule& r) {
    Block b(268);
    b.i32(0, r.worldHeight);
    b.text(4, 256, r.terrain);
    b.i32(260, r.mealMinutes);
    return b.bytes();
}

std::string animalAttribute(const IniPair& p) {
    Block b(72);
    b.i32(0, p.first);
    // Bytes 4 to 67 stay zero; the second value is the record's last four bytes, unlike in pair(),
    // where it follows the first directly.
    b.i32(68, p.second);
    return b.bytes();
}

std::string pair(const IniPair& p) {
    Block b(8);
    b.i32(0, p.first);
    b.i32(4, p.second);
    return b.bytes();
}

std::string light(int32_t id) {
    Block b(108);
    b.i32(0, id);
    return b.bytes();
}

std::string storageIcon(const IniStorageIcon& s) {
    Block b(220);
    b.i32(0, s.goodsType);
    b.i32(4, s.goodsId);
    // Ten bytes with the NUL leave nine for the unit's text, counted in bytes and not in
    // characters. The texts after it start at 18, off any four-byte boundary.
    b.text(8, 10, s.unit);
    b.text(18, 100, s.picDir);
    b.text(118, 100, s.picFile);
    return b.bytes();
}

std::string grade(const IniGrade& g) {
    Block b(116);
    b.i32(0, g.grade);
    b.i32(4, g.feedNum);
    b.f32(8, g.price);
    b.i32(12, g.modelId);
    b.text(16, 100, g.picPath);
    return b.bytes();
}

std::string birthSiteBlock(const IniBirthSiteBlock& s) {
    Block b(24);
    b.i32(0, s.key);
    b.u8(4, s.flag);
    b.vec(8, s.position);
    return b.bytes();
}

std::string animalModel(const IniAnimalModel& m) {
    Block b(12);
    b.i32(0, m.animalType);
    b.i32(4, m.growType);
    b.i32(8, m.modelId);
    return b.bytes();
}

std::string environment(const IniEnv& e) {
    Block b(164);
    b.i32(0, e.id);
    // Two parallel arrays of 20: entry i of one belongs with entry i of the other, 80 bytes
    // further on. Entry 2 has its ornament id at 12 and its model id at 92.
    for (int i = 0; i < 20; ++i) b.i32(4 + 4 * i, e.ornamentIds[i]);
    for (int i = 0; i < 20; ++i) b.i32(84 + 4 * i, e.modelIds[i]);
    return b.bytes();
}

// Records are joined with no separator or count, and an empty list adds nothing, so a section's
// length is known only from its count in the header and its record size.
template <typename Item, typename Write>
std::string section(const std::vector<Item>& items, Write write) {
    std::string out;
    for (const Item& item : items) out += write(item);
    return out;
}

}  // namespace

// The body is built first because the header stores its size. A section starts where those before
// it end: with one model and one frames record, the camera section starts at body offset 552.
// Adding, moving or resizing a record shifts everything after it.
std::string writeConfigIni(const IniConfig& c) {
    std::string body;
    body += section(c.models, model);
    body += section(c.frames, frames);
    body += section(c.camera, camera);
    body += section(c.scripts, script);
    // section() passes only the item, so the lambda fixes which goods form the list uses.
    body += section(c.goodsAnimals, [](const IniGoods& g) { return goods(g, false); });
    body += section(c.goodsProps, [](const IniGoods& g) { return goods(g, true); });
    body += section(c.goodsOrnaments, [](const IniGoods& g) { return goods(g, false); });
    body += section(c.gameRule, gameRule);
    body += section(c.animalAttributes, animalAttribute);
    body += section(c.operatorExp, pair);
    body += section(c.light, light);
    body += section(c.scriptEntities, pair);
    body += section(c.storageIcons, storageIcon);
    body += section(c.grades, grade);
    body += section(c.birthSiteBlocks, birthSiteBlock);
    body += section(c.animalModels, animalModel);
    body += section(c.environments, environment);

    Block h(kIniHeaderSize);
    h.i32(0, c.format);
    // Counts the body alone, without the header.
    h.i32(4, static_cast<int32_t>(body.size()));
    auto count = [](std::size_t n) { return static_cast<int32_t>(n); };
    // The counts do not follow the order of the sections: camera is third in the body, but its
    // count stands at 48, after the storage icons'. Match them by offset, not by position.
    h.i32(12, count(c.models.size()));
    h.i32(16, count(c.frames.size()));
    h.i32(20, count(c.scripts.size()));
    h.i32(24, count(c.goodsAnimals.size()));
    h.i32(28, count(c.goodsProps.size()));
    h.i32(32, count(c.goodsOrnaments.size()));
    h.i32(36, count(c.animalAttributes.size()));
    h.i32(40, count(c.operatorExp.size()));
    h.i32(44, count(c.storageIcons.size()));
    h.i32(48, count(c.camera.size()));
    h.i32(52, count(c.light.size()));
    h.i32(56, count(c.gameRule.size()));
    h.i32(60, count(c.scriptEntities.size()));
    h.i32(64, count(c.grades.size()));
    h.i32(68, count(c.birthSiteBlocks.size()));
    h.i32(72, count(c.animalModels.size()));
    h.i32(76, count(c.environments.size()));
    h.text(120, 512, c.ip);
    h.i32(632, c.port);
    // This field ends at 1292, so kIniHeaderSize must be at least that.
    h.text(636, 656, c.updateUrl);
    return h.bytes() + body;
}

}  // namespace FileWriters
