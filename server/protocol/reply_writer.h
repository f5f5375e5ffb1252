// server/protocol/reply_writer.h
// The wire records that several replies share, written as the client's
// reply classes read them (client/net/reply_records.h): animals with their
// props, animal states, products, reap-all lines, friends, placed objects
// and the price tip that ends many action replies. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/byte_writer.h"
#include "server/world/world.h"

namespace DevServer {

// A u32 byte count, then the bytes.
void writeText(Korrin::ByteWriter& w, const std::string& text);
// `text` cut or padded with NULs to `width` bytes.
void writeField(Korrin::ByteWriter& w, const std::string& text, std::size_t width);
// An animal (74 bytes) with its times (World::timesOf), and with
// `withProps` its props behind it.
void writePet(Korrin::ByteWriter& w, const Animal& animal, const AnimalTimes& times, bool withProps);
// The 66-byte state of 2017 to 2019: the animal without its id and land.
void writePetState(Korrin::ByteWriter& w, const Animal& animal, const AnimalTimes& times);
// A gained or stolen trough product (46 bytes; `short_` leaves out the count,
// which the game then takes as 1: 42 bytes).
void writeProduct(Korrin::ByteWriter& w, uint32_t goods, uint32_t count, uint32_t value, bool short_ = false);
// The same record for goods of another storage type (a young animal: 51).
void writeGoodsRecord(Korrin::ByteWriter& w, uint32_t type, uint32_t goods, uint32_t count, uint32_t value,
                      bool short_ = false);
// One line of the reap-all list (50 bytes).
void writeReapAllLine(Korrin::ByteWriter& w, uint32_t type, uint32_t goods, uint32_t count);
// A friend (356 bytes) and the 56-byte head that the short records share;
// its text field is the player's telephone, empty when there is none.
void writeFriend(Korrin::ByteWriter& w, const Player& player, uint32_t flags);
void writeFriendHead(Korrin::ByteWriter& w, const Player& player, uint32_t flags);
// A placed object: id, model and the seven placement floats (36 bytes).
void writeEquip(Korrin::ByteWriter& w, uint32_t id, uint32_t model, float x, float z);
// The seven placement floats alone.
void writePlacement(Korrin::ByteWriter& w, float x, float z);
// No price tip (13 bytes).
void writeNoPriceTip(Korrin::ByteWriter& w);
// A time as the panels show it: "YYYY-MM-DD hh:mm:ss", and with its
// milliseconds " mmm" behind.
std::string timeText(int64_t ms, bool withMs);
// The catalogue name of a goods ("" when unknown).
std::string goodsName(uint32_t goods);

}  // namespace DevServer
