// server/protocol/reply_writer.cpp
#include "server/protocol/reply_writer.h"

#include <ctime>

#include "server/protocol/game_packet.h"
#include "server/world/demo_catalog.h"

namespace DevServer {

// Appends reply records to the caller's ByteWriter, the larger ones built from the smaller.
// Nothing in a record names its fields: their order and widths are the format, so one added,
// dropped or resized shifts whatever follows it. Integers go out big-endian, while the placement
// floats are little-endian.
void writeText(Korrin::ByteWriter& w, const std::string& text) {
    w.u32be(static_cast<uint32_t>(text.size()));
    w.string(text);
}

void writeField(Korrin::ByteWriter& w, const std::string& text, std::size_t width) {
    w.string(fixedField(text, width));
}

void writePet(Korrin::ByteWriter& w, const Animal& a, const AnimalTimes& times, bool withProps) {
    w.u32be(a.id);
    w.u32be(a.land);
    writePetState(w, a, times);
    // Not even a zero count is written then: the record ends after 4 + 4 + 66 = 74 bytes.
    if (!withProps) return;
    w.u32be(static_cast<uint32_t>(a.props.size()));
    for (const auto& prop : a.props) {
        w.u32be(prop.first);
        w.u32be(prop.second);
    }
}

void writePetState(Korrin::ByteWriter& w, const Animal& a, const AnimalTimes& times) {
    const bool standing = a.land == kLandHoldsAnimal;
    // An animal on other land goes out with type 0, but the rest of its state is still written,
    // which keeps the record at nine words and a 30-byte name, 66 bytes.
    w.u32be(standing ? a.type : 0);
    w.u32be(a.stage());
    w.u32be(1);  // the season
    w.u32be(times.total);
    w.u32be(times.used);
    w.u32be(kFoodRation);  // every animal eats the one ration
    w.u32be(a.ill ? 1 : 0);
    w.u32be(a.hungry ? 1 : 0);
    w.u32be(times.sinceMeal);
    writeField(w, a.name, 30);
}

void writeProduct(Korrin::ByteWriter& w, uint32_t goods, uint32_t count, uint32_t value, bool short_) {
    writeGoodsRecord(w, kGoodsLookumProduct, goods, count, value, short_);
}

void writeGoodsRecord(Korrin::ByteWriter& w, uint32_t type, uint32_t goods, uint32_t count, uint32_t value,
                      bool short_) {
    // The game finds the product's unit and storehouse entry by the goods id.
    w.u32be(type);
    w.u32be(goods);
    // The one field that may be missing; the reader must know from the reply which form it gets.
    if (!short_) w.u32be(count);
    w.u32be(value);
    writeField(w, goodsName(goods), 30);
}

void writeReapAllLine(Korrin::ByteWriter& w, uint32_t type, uint32_t goods, uint32_t count) {
    w.u32be(type);
    w.u32be(goods);
    w.u32be(count);
    // Two zero words hold their places before the name: 5 * 4 + 30 = 50 bytes.
    w.u32be(0);
    w.u32be(0);
    writeField(w, goodsName(goods), 30);
}

// Eight bytes of id, seven words and the 20-byte telephone make 56. The zeros in the list are 0u
// because a braced list in a range-for needs one element type.
void writeFriendHead(Korrin::ByteWriter& w, const Player& p, uint32_t flags) {
    w.u64be(p.id);
    // Experience, level, statue, three flags and money.
    for (uint32_t v : {p.experience, p.level, p.head, flags, 0u, 0u, p.money}) w.u32be(v);
    // The telephone field: the game reads it as a mobile number and finds
    // the address-book name by it; an account is no number, so none is sent.
    writeField(w, p.phone, 20);
}

void writeFriend(Korrin::ByteWriter& w, const Player& p, uint32_t flags) {
    writeFriendHead(w, p, flags);
    // The first of the two long fields goes out empty, the nickname in the second: 56 + 150 + 150
    // = 356.
    writeField(w, "", 150);
    writeField(w, p.nickname, 150);
}

void writePlacement(Korrin::ByteWriter& w, float x, float z) {
    // The height between x and z is sent as 0, and the last four floats are the same for every
    // object.
    for (float f : {x, 0.0f, z, 0.0f, 0.0f, 0.0f, 1.0f}) w.f32le(f);
}

void writeEquip(Korrin::ByteWriter& w, uint32_t id, uint32_t model, float x, float z) {
    w.u32be(id);
    w.u32be(model);
    writePlacement(w, x, z);
}

void writeNoPriceTip(Korrin::ByteWriter& w) {
    w.u8(0);
    w.u32be(0);
    w.u32be(0);
    w.u32be(0);
}

std::string timeText(int64_t ms, bool withMs) {
    // Whole seconds go through the server's local time zone; the remainder is printed apart, so
    // 1005 ms ends in ":01 005".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    std::string out = text;
    if (withMs) {
        std::snprintf(text, sizeof text, " %03d", static_cast<int>(ms % 1000));
        out += text;
    }
    return out;
}

std::string goodsName(uint32_t goods) {
    // Goods are searched before theme parts, so an id found in both takes the goods' name.
    if (const DemoCatalog::Goods* g = DemoCatalog::findGoods(goods)) return g->name;
    const DemoCatalog::ThemePart* part = DemoCatalog::findThemePart(goods);
    return part ? part->name : "";
}

}  // namespace DevServer
