// tests/support/farm_server.cpp
#include "tests/support/farm_server.h"

#include "client/net/farm_protocol.h"
#include "protocol/byte_writer.h"
#include "protocol/commands.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/reply_writer.h"

namespace TestSupport {

using FileWriters::IniConfig;
using FileWriters::IniModel;

namespace {

// Positions and rotation go out as little-endian floats, though the ids and counts around them are
// big-endian. The rotation is fixed at 0, 0, 0, 1, so a placement takes 7 * 4 = 28 bytes whatever
// the position.
void placement(Korrin::ByteWriter& w, const float position[3]) {
    for (int i = 0; i < 3; ++i) w.f32le(position[i]);
    w.f32le(0.0f);
    w.f32le(0.0f);
    w.f32le(0.0f);
    w.f32le(1.0f);
}

// One product record is four words and a 30-byte name field, 46 bytes in all; the fourth word is
// always zero. Layout and bucket payloads share it, so a change here alters both replies.
void product(Korrin::ByteWriter& w, const FarmProduct& p) {
    w.u32be(p.productID);
    w.u32be(p.count);
    w.u32be(p.modelID);
    w.u32be(0);
    w.string(fixedField(p.name, 30));
}

}  // namespace

// Works on a copy of farmConfig() and ties models together through shared keys: cow, crate and pen
// get the same pen key, eggs and trough the same trough kind.
IniConfig farmConfigWithKeys() {
    IniConfig config = farmConfig();
    for (IniModel& m : config.models) {
        if (m.id == FarmModel::kPen) m.cribKey = kFarmPenKey;
        if (m.id == FarmModel::kTrough) m.lookumType = kFarmTroughKind;
        if (m.id == FarmModel::kEggs) {
            m.lookumType = kFarmTroughKind;
            m.goodsId = kFarmProductGoods;
        }
        if (m.id == FarmModel::kBirthSite) m.lookumType = kFarmBirthSiteKind;
        if (m.id == FarmModel::kCow || m.id == FarmModel::kCowCrate) m.cribKey = kFarmPenKey;
    }
    // Six growth stages: stage 0 maps to the crate, 1 to 5 to the cow. standardPets() cycles its
    // growType through the same range.
    for (int stage = 0; stage <= 5; ++stage)
        config.animalModels.push_back(
            {kFarmAnimalType, stage, stage == 0 ? FarmModel::kCowCrate : FarmModel::kCow});
    config.animalAttributes.push_back({kFarmAnimalType, kFarmBirthSiteKind});
    return config;
}

// Holds id, model and placement only, 8 + 28 = 36 bytes; `third` and `fourth` of the entry are not
// sent.
std::string equipRecord(const FarmPlaced& p) {
    Korrin::ByteWriter w;
    w.u32be(p.id);
    w.u32be(p.modelID);
    placement(w, p.position);
    return w.take();
}

// Four lists in fixed order (sites, cribs, third, lookums), each led by its count, then the
// ornament words. Pens and troughs carry two more words than an equipRecord(), so they are written
// out here.
std::string layoutPayload(const FarmLayout& layout) {
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(layout.sites.size()));
    for (const FarmPlaced& p : layout.sites) w.string(equipRecord(p));
    w.u32be(static_cast<uint32_t>(layout.cribs.size()));
    for (const FarmPlaced& p : layout.cribs) {
        w.u32be(p.id);
        w.u32be(p.modelID);
        w.u32be(p.third);
        w.u32be(p.fourth);
        placement(w, p.position);
    }
    w.u32be(static_cast<uint32_t>(layout.third.size()));
    for (const FarmPlaced& p : layout.third) w.string(equipRecord(p));
    w.u32be(static_cast<uint32_t>(layout.lookums.size()));
    for (std::size_t i = 0; i < layout.lookums.size(); ++i) {
        const FarmPlaced& p = layout.lookums[i];
        w.u32be(p.id);
        w.u32be(p.modelID);
        w.u32be(p.third);
        w.u32be(p.fourth);
        placement(w, p.position);
        // A trough past the end of lookumProducts is sent with a product count of 0. Both choices
        // are const lvalues, so the reference binds without copying a list.
        const std::vector<FarmProduct> none;
        const std::vector<FarmProduct>& products = i < layout.lookumProducts.size() ? layout.lookumProducts[i] : none;
        w.u32be(static_cast<uint32_t>(products.size()));
        for (const FarmProduct& pr : products) product(w, pr);
    }
    // No count goes before the ornament values: how many there are shows only in the payload's
    // length.
    for (uint32_t v : layout.ornamentValues) w.u32be(v);
    return w.take();
}

// Records follow each other with no leading count, so no pets means an empty payload. A pet takes
// 11 words, a 30-byte name, a prop count and 8 bytes per prop: 78 bytes without props, 94 with
// two.
std::string petsPayload(const std::vector<FarmPet>& pets) {
    Korrin::ByteWriter w;
    for (const FarmPet& p : pets) {
        // The braced list needs a single element type, hence the casts; ill and hungry each travel
        // as a whole word, 0 or 1.
        for (uint32_t v : {p.id, p.landStatus, p.type, p.growType, p.season, p.totalTime, p.timeUsed, p.food,
                           uint32_t(p.ill), uint32_t(p.hungry), p.lastMeal})
            w.u32be(v);
        w.string(fixedField(p.name, 30));
        w.u32be(static_cast<uint32_t>(p.props.size()));
        for (const auto& prop : p.props) {
            w.u32be(prop.first);
            w.u32be(prop.second);
        }
    }
    return w.take();
}

// A bucket is its id, twelve zero bytes, a product count and the products: with one product, 20 +
// 46 = 66 bytes.
std::string bucketsPayload(const std::vector<std::pair<uint32_t, std::vector<FarmProduct>>>& buckets) {
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(buckets.size()));
    for (const auto& bucket : buckets) {
        w.u32be(bucket.first);
        w.zeros(12);
        w.u32be(static_cast<uint32_t>(bucket.second.size()));
        for (const FarmProduct& p : bucket.second) product(w, p);
    }
    return w.take();
}

// The field widths add up to the fixed record size: 8 + 5 * 4 + 20 + 150 + 150 + 1 + 1 = 350
// bytes.
std::string loginPayload(uint64_t userId) {
    Korrin::ByteWriter w;
    w.u64be(userId);
    for (uint32_t v : {1200u, 7u, 3000u, 2u, 9u}) w.u32be(v);
    w.string(fixedField("", 20));
    w.string(fixedField("first", 150));
    w.string(fixedField("farmer", 150));
    w.u8(0);
    w.u8(0);
    return w.take();
}

// Ids differ between the objects, and pen, birth site and trough stand 150 units from the origin
// in different directions. Product lists pair with troughs by index, so both vectors must grow
// together; the trough's `third` of 1 agrees with its single product.
FarmLayout standardFarm() {
    FarmLayout layout;
    FarmPlaced site;
    site.id = 61;
    site.modelID = FarmModel::kBirthSite;
    site.position[0] = 150.0f;
    layout.sites.push_back(site);
    FarmPlaced crib;
    crib.id = 21;
    crib.modelID = FarmModel::kPen;
    crib.third = 40;
    crib.fourth = 100;
    crib.position[0] = -150.0f;
    layout.cribs.push_back(crib);
    FarmPlaced trough;
    trough.id = 31;
    trough.modelID = FarmModel::kTrough;
    trough.third = 1;
    trough.position[2] = 150.0f;
    layout.lookums.push_back(trough);
    layout.lookumProducts.push_back({FarmProduct()});
    layout.ornamentValues = {0, FarmModel::kOrnamentKind5, FarmModel::kOrnamentNear};
    return layout;
}

// Ids start at 1 and growType repeats every six pets: the seventh pet gets id 7 and growType 0.
std::vector<FarmPet> standardPets(int animals) {
    std::vector<FarmPet> pets;
    for (int i = 0; i < animals; ++i) {
        FarmPet p;
        p.id = static_cast<uint32_t>(i + 1);
        p.growType = static_cast<uint32_t>(i % 6);
        pets.push_back(p);
    }
    return pets;
}

// The payloads are built once and captured by value, so the responder outlives the arguments and
// sends the same bytes on every request; later changes to the caller's layout or pets do not show.
GameTestServer::Responder farmResponder(uint64_t userId, FarmLayout layout, std::vector<FarmPet> pets) {
    const std::string login = loginPayload(userId);
    const std::string layoutBytes = layoutPayload(layout);
    const std::string petBytes = petsPayload(pets);
    std::vector<std::pair<uint32_t, std::vector<FarmProduct>>> buckets;
    // A trough without a product list gets no bucket here, while the layout reply still lists it
    // with zero products.
    for (std::size_t i = 0; i < layout.lookums.size() && i < layout.lookumProducts.size(); ++i)
        buckets.push_back({layout.lookums[i].id, layout.lookumProducts[i]});
    const std::string bucketBytes = bucketsPayload(buckets);
    return GameTestServer::payloadResponder([=](const GameRequest& r) {
        if (r.command == kCmdPcUserLogin || r.command == kCmdUserLogin) return login;
        if (r.command == kCmdFarmConfig) return layoutBytes;
        if (r.command == kCmdPetsInfo) return petBytes;
        if (r.command == kCmdFetchBucketInfo) return bucketBytes;
        // The shop lists and the talk texts: none.
        if (r.command == kCmdProductDetails || r.command == kCmdAnimalTalk) return std::string(4, '\0');
        return std::string();
    });
}

// The old instance is destroyed first so that no state of an earlier test carries over. The port
// is given as a proxy, which leads requests for the host URL to the loopback server. On a null
// return the new instance still exists.
Korrin::GFarmProtocol* freshProtocolFor(uint16_t port, uint64_t userId) {
    Korrin::GFarmProtocol::destroyInstance();
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    if (!protocol->setHostURL("http://127.0.0.1/farm/api") || !protocol->setProxy("127.0.0.1", port)) return nullptr;
    protocol->setUserInfo(userId, kReplySessionKey);
    return protocol;
}

}  // namespace TestSupport
