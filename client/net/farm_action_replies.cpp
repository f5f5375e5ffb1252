// client/net/farm_action_replies.cpp
#include "client/net/farm_action_replies.h"

#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "engine/core/log.h"
#include "protocol/commands.h"

#include <list>

namespace Korrin {

namespace {

// Turns the replies to farm actions into calls on the game. decodePayload checks sizes and fills
// the object's members; handle then reports the reply, tests its outcome and passes the members to
// NetToGameInterface. What a handler needs but takes from the request, such as the animal's id,
// comes from the parameter object that was sent, so those handlers stop when it is absent or of
// another class. Several payloads end in a price tip, which showTip displays last.
// farmActionResultClasses ties each command number to the class that reads its reply.
NetToGameInterface* game() { return NetToGameInterface::getInstance(); }

// The cast gives null both for a null param and for one of another class, so callers test the
// result before reading a field.
template <class Param>
const Param* requestAs(IParam* param) {
    return dynamic_cast<const Param*>(param);
}

// Keeps the bit pattern on two's complement machines: 0xFFFFFFFF arrives in the game as -1.
int asInt(uint32_t value) { return static_cast<int>(value); }

// Gives readRecords a reader with exactly two parameters; readProductInfo can also take a third,
// which the 2016 reply sets to false.
bool readWholeProduct(PayloadReader& in, tag_PRODUCT_INFO* out) { return readProductInfo(in, out); }

}  // namespace

// Needs both a tip that was read and its present mark, so handlers can call this after a failed
// action as well as a successful one.
void PriceTipResult::showTip() const {
    if (tip.read && tip.present != 0)
        game()->decodePriceTip(tip.text.c_str(), asInt(tip.first), asInt(tip.second));
}

// --- 1012 ---------------------------------------------------------------

bool GReapResult::decodePayload(PayloadReader& in) {
    // 16 bytes are the three numbers and the product count, four bytes each.
    if (!in.need(16)) return false;
    a = in.u32();
    b = in.u32();
    c = in.u32();
    const uint32_t count = in.u32();
    // The count comes from the wire, so it is checked against the record size before readRecords
    // relies on it.
    if (!in.fits(count, tag_PRODUCT_INFO::kWireSize)) return false;
    if (!readRecords(in, count, &products, readWholeProduct)) return false;
    return readPriceTip(in, &tip);
}

bool GReapResult::clear() {
    products.clear();
    return true;
}

void GReapResult::handle(IParam*) {
    // Reported before the success test, so a refused reply is reported too.
    reportReply(kCmdReapProduct, *this);
    if (!success) return;
    // products stays filled after this call; clear is what empties it.
    game()->harvestProductEx(borrowed(products), asInt(a), asInt(b), asInt(c));
    showTip();
}

// --- 2014 ---------------------------------------------------------------

bool GAddPetResult::decodePayload(PayloadReader& in) {
    // The size is fixed and nothing may follow the pet, unlike the payloads here that go on to a
    // price tip.
    if (!in.exactly(kPayloadSize, kWrongData)) return false;
    for (uint32_t& value : h) value = in.u32();
    return readPetInfo(in, &pet);
}

void GAddPetResult::handle(IParam*) {
    reportReply(kCmdAddPet, *this);
    if (!success) return;
    // The animal's id comes from the pet in the reply, since this command creates it; the accouche
    // handler takes the id from its request instead.
    game()->addAnimalMsg(asInt(h[0]), asInt(h[1]), asInt(h[2]), asInt(pet.foodAmount), asInt(pet.fourth),
                         asInt(pet.animalType), asInt(pet.nGrowType), asInt(pet.timeUsed), asInt(pet.totalGrowTime),
                         -1, pet.firstFlag, pet.secondFlag, asInt(pet.animalID), asInt(pet.lastFeedTime), pet.name);
}

// --- 2015 ---------------------------------------------------------------

bool GFeedResult::decode(const uint8_t* data, uint32_t length) {
    return decodeWithRefusal(data, length, "error occur!\n");
}

bool GFeedResult::decodePayload(PayloadReader& in) {
    if (!in.need(16)) return false;
    for (int i = 0; i < 4; ++i) values[i] = in.u32();
    // Checked after the first four numbers are consumed, so the payload is 24 bytes in all. With
    // 20 bytes the first check passes and this one refuses, leaving values[0] to values[3] already
    // filled.
    if (!in.exactly(8, kWrongData)) return false;
    values[4] = in.u32();
    values[5] = in.u32();
    return true;
}

void GFeedResult::handle(IParam* param) {
    reportReply(kCmdFeed, *this);
    if (!success) return;
    const GFeedParam* request = requestAs<GFeedParam>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    // The arguments mix reply and request and do not follow wire order: values[5] goes first, then
    // two request fields, then values[4], [0] and [2]. values[1] and values[3] are not passed on.
    game()->addGrass(asInt(values[5]), asInt(request->first), asInt(request->third), asInt(values[4]),
                     asInt(values[0]), asInt(values[2]));
}

// --- 2016 ---------------------------------------------------------------

bool GCatchAnimalResult::decodePayload(PayloadReader& in) {
    if (!in.need(tag_PRIZE_INFO::kWireSize)) return false;
    prize.experience = in.u32();
    prize.level = in.u32();
    prize.experienceGained = in.u32();
    prize.fourth = in.u32();
    // A short product fails without a line of its own.
    if (in.remaining() < kProductWireSize) return false;
    if (!readProductInfo(in, &product, false)) return false;
    return readPriceTip(in, &tip);
}

void GCatchAnimalResult::handle(IParam* param) {
    reportReply(kCmdCatchAnimal, *this);
    // The id is needed for both outcomes, so without the request neither harvest call is made and
    // no tip is shown.
    const GCatchAnimalParam* request = requestAs<GCatchAnimalParam>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    const int animalID = asInt(request->value);
    // A success whose payload did not decode has no valid prize or product:
    // it is reported as a failed catch, so nothing half-read is applied.
    if (ErrorCode == kReplySuccess && success)
        game()->harvestAnimal(animalID, product, prize);
    else
        game()->harvestAnimalFailed(animalID);
    showTip();
}

// --- 2017 ---------------------------------------------------------------

bool GAccoucheResult::decodePayload(PayloadReader& in) {
    // 24 bytes of leading numbers and the pet's state are required up front; the tip behind them
    // is left to readPriceTip.
    if (!in.need(24 + tag_PET_INFO::kStateWireSize, kWrongDataSize)) return false;
    for (uint32_t& value : h) value = in.u32();
    if (!readPetState(in, &pet)) return false;
    return readPriceTip(in, &tip);
}

void GAccoucheResult::handle(IParam* param) {
    reportReply(kCmdAccouche, *this);
    const GAccoucheParam* request = requestAs<GAccoucheParam>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    const int animalID = asInt(request->animalId);
    if (success) {
        // The id is the requested one, not one from the pet record. h[3] and h[4] travel near the
        // end, apart from the first three numbers.
        game()->ganChanMsg(asInt(h[0]), asInt(h[1]), asInt(h[2]), asInt(pet.foodAmount), asInt(pet.fourth),
                           asInt(pet.animalType), asInt(pet.nGrowType), asInt(pet.timeUsed),
                           asInt(pet.totalGrowTime), -1, pet.firstFlag, pet.secondFlag, animalID,
                           asInt(pet.lastFeedTime), pet.name, asInt(h[3]), asInt(h[4]), true);
    } else {
        game()->ganChanFailed(animalID);
    }
    showTip();
}

// --- 2018 ---------------------------------------------------------------

bool GCurePetResult::decodePayload(PayloadReader& in) {
    // 16 bytes for the four numbers, then the pet's state.
    if (!in.need(16 + tag_PET_INFO::kStateWireSize, kWrongDataSize)) return false;
    for (uint32_t& value : values) value = in.u32();
    if (!readPetState(in, &pet)) return false;
    return readPriceTip(in, &tip);
}

void GCurePetResult::handle(IParam* param) {
    reportReply(kCmdCurePet, *this);
    const GCurePetParam* request = requestAs<GCurePetParam>(param);
    if (!request) {
        logPrint(tag(), "no expect param!\n");
        return;
    }
    const int animalID = asInt(request->animalId);
    // Success passes the four numbers and no code; failure passes the code, so the game can tell
    // why the cure was refused.
    if (success)
        game()->doctorAnimal(asInt(values[0]), asInt(values[1]), asInt(values[2]), asInt(values[3]), animalID);
    else
        game()->doctorAnimalFailed(animalID, asInt(ErrorCode));
    showTip();
}

// --- 2019 ---------------------------------------------------------------

bool GDoEvilResult::decodePayload(PayloadReader& in) {
    if (!in.need(tag_PET_INFO::kStateWireSize, kWrongDataSize)) return false;
    if (!readPetState(in, &pet)) return false;
    return readPriceTip(in, &tip);
}

void GDoEvilResult::handle(IParam* param) {
    reportReply(kCmdDoEvil, *this);
    const GDoEvilParam* request = requestAs<GDoEvilParam>(param);
    if (!request) {
        logPrint(tag(), "no expected param!\n");
        return;
    }
    // One call serves both outcomes, told apart by the code. The pet state that was decoded is not
    // passed on.
    game()->drugActMsg(asInt(request->animalId), asInt(ErrorCode));
    showTip();
}

// --- 2022 ---------------------------------------------------------------

bool GProcreateResult::decodePayload(PayloadReader& in) {
    if (!in.need(4, kWrongDataSize)) return false;
    const uint32_t count = in.u32();
    // The division comes first so that count * kEntrySize cannot wrap in the second test. The
    // equality then rules out spare bytes: were an entry 8 bytes, 20 bytes left would let a count
    // of 2 past the division, but 16 differs from 20 and the reply is refused.
    if (count > in.remaining() / kEntrySize || in.remaining() != count * kEntrySize) return in.refuse(kWrongDataSize);
    entries = count;
    // Only the count is kept; the entries themselves are passed over unread.
    in.skip(in.remaining());
    return true;
}

// Reports the outcome and makes no game call.
void GProcreateResult::handle(IParam*) { reportReply(kCmdProcreate, *this); }

// --- 2024 ---------------------------------------------------------------

bool GAccoucheAllResult::decodePayload(PayloadReader& in) {
    // 28 bytes are the leading numbers in h and the four-byte animal count.
    if (!in.need(28, "wrong data size")) return false;
    for (uint32_t& value : h) value = in.u32();
    const uint32_t count = in.u32();
    for (uint32_t i = 0; i < count; ++i) {
        // Checked per animal instead of once for the whole count, so a count that is too large
        // stops at the first missing record. Animals read before that stay in the list.
        if (!in.need(tag_PET_INFO::kWireSize, "not enough data\n")) return false;
        std::unique_ptr<tag_PET_INFO> pet(new tag_PET_INFO);
        if (!readPetInfo(in, pet.get())) return false;
        // Added only once fully read; a pet that fails to decode is freed by its unique_ptr and
        // never listed.
        animals.push_back(std::move(pet));
    }
    return readPriceTip(in, &tip);
}

bool GAccoucheAllResult::clear() {
    // Destroys the pets that the list owns, so pointers lent to the game by handle must not be
    // used after this.
    animals.clear();
    return true;
}

void GAccoucheAllResult::handle(IParam*) {
    reportReply(kCmdAccoucheAll, *this);
    if (ErrorCode == kReplySuccess)
        game()->ganChan_All(borrowed(animals), asInt(h[0]), asInt(h[1]), asInt(h[2]), asInt(h[3]), asInt(h[4]));
    showTip();
}

// --- 2025 ---------------------------------------------------------------

bool GReapAllResult::decodePayload(PayloadReader& in) {
    constexpr const char* kRefusal = "wrong data size\n";
    if (!in.need(16, kRefusal)) return false;
    a = in.u32();
    b = in.u32();
    c = in.u32();
    const uint32_t count = in.u32();
    // Same guard as for a single harvest, but with the record size of the harvest-all product,
    // which has its own reader.
    if (!in.fits(count, tag_PRODUCT_INFO_REAP_ALL::kWireSize, kRefusal)) return false;
    if (!readRecords(in, count, &products, readProductInfoReapAll)) return false;
    return readPriceTip(in, &tip);
}

bool GReapAllResult::clear() {
    products.clear();
    return true;
}

void GReapAllResult::handle(IParam*) {
    reportReply(kCmdReapAll, *this);
    if (ErrorCode == kReplySuccess) game()->harvest_ALL(borrowed(products), asInt(a), asInt(b), asInt(c));
    showTip();
}

// --- 2026 and 6006 ------------------------------------------------------

void UsePropsResult::handle(IParam* param) {
    reportReply(kCmdUseProps, *this);
    const UsePropsParam* request = requestAs<UsePropsParam>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    // Called for success and failure alike, with the code first. The request's fields are passed
    // as second, third, first.
    game()->useProps(asInt(ErrorCode), asInt(request->second), asInt(request->third), asInt(request->first));
}

void GUseOrnamentResult::handle(IParam* param) {
    reportReply(kCmdUseOrnament, *this);
    // Tested before the request is looked up, so a refused reply returns without the missing-param
    // log line.
    if (!success) return;
    const GUseOrnament* request = requestAs<GUseOrnament>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    game()->useOrnament(asInt(request->value), asInt(ErrorCode));
}

// --- 5003 and 5014 ------------------------------------------------------

bool GStealResult::decodePayload(PayloadReader& in) {
    // Four bytes for the count, which is all that precedes the products.
    if (!in.need(4)) return false;
    const uint32_t count = in.u32();
    if (!in.fits(count, tag_PRODUCT_INFO::kWireSize, mCountRefusal)) return false;
    if (!readRecords(in, count, &products, readWholeProduct)) return false;
    return readPriceTip(in, &tip);
}

bool GStealResult::clear() {
    products.clear();
    return true;
}

void GStealResult::handle(IParam* param) {
    reportReply(kCmdSteal, *this);
    const GStealProductParam* request = requestAs<GStealProductParam>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    // Taken from the request because a refused reply still has to name the product it was about.
    const int productID = asInt(request->productId);
    if (success)
        game()->stealMsgEX(borrowed(products), productID, true);
    else
        game()->stealMsgFailed(productID, asInt(ErrorCode));
    showTip();
}

void GStealAllResult::handle(IParam*) {
    reportReply(kCmdStealAll, *this);
    // Runs without testing success or the request, so stealAllMsg must cope with an empty list
    // when no product was read.
    game()->stealAllMsg(borrowed(products));
    showTip();
}

// Pairs each command number with the function that makes its reply object. A reply class added to
// this group needs a row here as well as its decode and handle code.
std::vector<ResultClassEntry> farmActionResultClasses() {
    return {
        {kCmdReapProduct, makeResult<GReapResult>},        {kCmdAddPet, makeResult<GAddPetResult>},
        {kCmdFeed, makeResult<GFeedResult>},        {kCmdCatchAnimal, makeResult<GCatchAnimalResult>},
        {kCmdAccouche, makeResult<GAccoucheResult>},    {kCmdCurePet, makeResult<GCurePetResult>},
        {kCmdDoEvil, makeResult<GDoEvilResult>},      {kCmdProcreate, makeResult<GProcreateResult>},
        {kCmdAccoucheAll, makeResult<GAccoucheAllResult>}, {kCmdReapAll, makeResult<GReapAllResult>},
        {kCmdUseProps, makeResult<UsePropsResult>},     {kCmdSteal, makeResult<GStealResult>},
        {kCmdStealAll, makeResult<GStealAllResult>},    {kCmdUseOrnament, makeResult<GUseOrnamentResult>},
    };
}

}  // namespace Korrin
