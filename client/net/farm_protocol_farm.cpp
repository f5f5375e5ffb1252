// client/net/farm_protocol_farm.cpp
// The farm and trade builders of GFarmProtocol: the farm's configuration,
// animals and products, the farm actions (feeding, birth, cure, drug,
// harvest), props and presents, the bag, the shop, sales and purchases.
#include "client/net/farm_protocol.h"

#include "protocol/password_cipher.h"
#include "protocol/commands.h"

namespace Korrin {

namespace {

// The pay-password cipher of 4004 keeps 149 characters.
constexpr std::size_t kPayCipherChars = 149;

}  // namespace

// The throttle goes by command and not by owner. If this command has a send interval, asking for
// owner 7 and then at once for owner 8 gets the second call refused with false, so callers that
// walk through several farms must allow for that.
bool GFarmProtocol::getPetsInfo(uint64_t ownerId, bool sync) {
    if (!admit(true, kCmdPetsInfo, kNoCounter)) return false;
    GPetsInfoParam param;
    fillKey(&param);
    param.id = ownerId;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getMeadowConfig(uint64_t ownerId, bool sync) {
    if (!admit(true, kCmdFarmConfig, kNoCounter)) return false;
    GFarmConfigParam param;
    fillKey(&param);
    param.id = ownerId;
    send(&param, false, sync);
    return true;
}

// Carries only the product id and the session key. Unlike feed or curePet it names no owner, so a
// caller cannot point it at another farm through its arguments.
bool GFarmProtocol::reapProduct(uint32_t productId, bool sync) {
    if (!admit(true, kCmdReapProduct, kNoCounter)) return false;
    GReapProductParam param;
    fillKey(&param);
    param.value = productId;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getBucketInfo(uint64_t ownerId, bool sync) {
    if (!admit(true, kCmdFetchBucketInfo, kNoCounter)) return false;
    GFetchBucketInfoParam param;
    fillKey(&param);
    param.id = ownerId;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::addPet(uint32_t first, uint32_t second, bool sync) {
    if (!admit(true, kCmdAddPet, kNoCounter)) return false;
    auto* param = keyed<GAddPetParam>();
    param->first = first;
    param->second = second;
    send(param, true, sync);
    return true;
}

// The three numbers are passed on unchecked and in the order given. All are uint32_t, so the
// compiler does not notice two swapped arguments.
bool GFarmProtocol::feed(uint64_t ownerId, uint32_t first, uint32_t second, uint32_t third, bool sync) {
    if (!admit(true, kCmdFeed, kNoCounter)) return false;
    auto* param = keyed<GFeedParam>();
    param->ownerId = ownerId;
    param->first = first;
    param->second = second;
    param->third = third;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::catchAnimal(uint32_t animalId, bool sync) {
    if (!admit(true, kCmdCatchAnimal, kNoCounter)) return false;
    auto* param = keyed<GCatchAnimalParam>();
    param->value = animalId;
    send(param, true, sync);
    return true;
}

// One birth on the farm of the given owner. accoucheAll sends a different command that names the
// owner but no animal, so the two are throttled apart.
bool GFarmProtocol::accouche(uint64_t ownerId, uint32_t animalId, bool sync) {
    if (!admit(true, kCmdAccouche, kNoCounter)) return false;
    auto* param = keyed<GAccoucheParam>();
    param->ownerId = ownerId;
    param->animalId = animalId;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::curePet(uint64_t ownerId, uint32_t animalId, bool sync) {
    if (!admit(true, kCmdCurePet, kNoCounter)) return false;
    auto* param = keyed<GCurePetParam>();
    param->ownerId = ownerId;
    param->animalId = animalId;
    send(param, true, sync);
    return true;
}

// Built like curePet, with the same two ids, but under its own command and parameter type. Keep
// the pair in step with the type, since admit throttles by the command while send is given only
// the parameter.
bool GFarmProtocol::doEvail(uint64_t ownerId, uint32_t animalId, bool sync) {
    if (!admit(true, kCmdDoEvil, kNoCounter)) return false;
    auto* param = keyed<GDoEvilParam>();
    param->ownerId = ownerId;
    param->animalId = animalId;
    send(param, true, sync);
    return true;
}

// Sends nothing beyond the session key, so the key alone has to tell the server whose crib is
// meant.
bool GFarmProtocol::updateCrib(bool sync) {
    if (!admit(true, kCmdUpdateCrib, kNoCounter)) return false;
    GUpdateCribParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::procreate(uint64_t ownerId, std::list<unsigned int>& ids, bool sync) {
    if (!admit(true, kCmdProcreate, kNoCounter)) return false;
    GProcreateParam param;
    fillKey(&param);
    param.ownerId = ownerId;
    // Copies the ids, so the caller's list stays as it was although it comes in by non-const
    // reference. An empty list is not filtered out and is sent as it is.
    param.ids = ids;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::growUp(uint64_t ownerId, std::list<unsigned int> ids, bool sync) {
    if (!admit(true, kCmdGrowUp, kNoCounter)) return false;
    GGrowUpParam param;
    fillKey(&param);
    param.ownerId = ownerId;
    // The list came in by value, so it can be moved into the parameter without a second copy and
    // without touching the caller's own list.
    param.ids = std::move(ids);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::accoucheAll(uint64_t ownerId, bool sync) {
    if (!admit(true, kCmdAccoucheAll, kNoCounter)) return false;
    GAccoucheAllParam param;
    fillKey(&param);
    param.id = ownerId;
    send(&param, false, sync);
    return true;
}

// Names no owner, in contrast to accoucheAll: the request is built from the session key alone.
bool GFarmProtocol::reapAll(bool sync) {
    if (!admit(true, kCmdReapAll, kNoCounter)) return false;
    GReapAllParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::useProps(uint64_t userId, int first, int second, int third, bool sync) {
    if (!admit(true, kCmdUseProps, kNoCounter)) return false;
    auto* param = keyed<UsePropsParam>();
    param->userId = userId;
    // The signed arguments keep their bit pattern in the unsigned fields, so -1 goes out as
    // 4294967295. No range is checked here.
    param->first = static_cast<uint32_t>(first);
    param->second = static_cast<uint32_t>(second);
    param->third = static_cast<uint32_t>(third);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::present(uint32_t first, uint32_t second, uint64_t userId, const char* message, bool sync) {
    if (!admit(true, kCmdPresent, kNoCounter)) return false;
    auto* param = keyed<GPresentParam>();
    param->first = first;
    param->second = second;
    param->userId = userId;
    // A message longer than the field is cut to the field's size and the present is still sent;
    // the caller is not told of the cut.
    copyTextField(param->message, sizeof param->message, message, sizeof param->message);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::splitpresent(uint32_t value, bool sync) {
    if (!admit(true, kCmdSplitPresent, kNoCounter)) return false;
    auto* param = keyed<GSplitPresentParam>();
    param->value = value;
    send(param, true, sync);
    return true;
}

// Despite its name it sets nothing in the client: it sends a request that holds just the session
// key.
bool GFarmProtocol::SetPresentReceived(bool sync) {
    if (!admit(true, kCmdReceivePresent, kNoCounter)) return false;
    send(keyed<GReceivePresentParam>(), true, sync);
    return true;
}

bool GFarmProtocol::getPackageInfo(bool sync) {
    if (!admit(true, kCmdFetchPackage, kNoCounter)) return false;
    GFetchPackageParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

// No stock or price is checked on this side. A true result means that the request was sent or
// queued, not that the sale went through, so callers should not change the player's goods on the
// strength of it.
bool GFarmProtocol::sellProduct(uint32_t first, uint32_t second, uint32_t third, bool sync) {
    if (!admit(true, kCmdSellProduct, kNoCounter)) return false;
    auto* param = keyed<GSellProductsParam>();
    param->first = first;
    param->second = second;
    param->third = third;
    send(param, true, sync);
    return true;
}

// Separate from buyProduct: this request carries four plain numbers and no password, and has a
// command and so a throttle entry of its own.
bool GFarmProtocol::purchase(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth, bool sync) {
    if (!admit(true, kCmdPurchase, kNoCounter)) return false;
    auto* param = keyed<GPurchaseParam>();
    param->first = first;
    param->second = second;
    param->third = third;
    param->fourth = fourth;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::sellAllProduct(bool sync) {
    if (!admit(true, kCmdSellAll, kNoCounter)) return false;
    GSellAllParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

// A refusal by admit comes before the password is encrypted, so a throttled purchase leaves
// nothing behind and can simply be tried again later.
bool GFarmProtocol::buyProduct(uint32_t goodsId, uint32_t count, char* password, bool sync) {
    if (!admit(true, kCmdBuyByRMB, kNoCounter)) return false;
    GBuyByRMBParam param;
    fillKey(&param);
    param.goodsId = goodsId;
    param.count = count;
    // A null or empty password skips the cipher, and the purchase request is sent all the same
    // with the password field as constructed. Otherwise up to 149 cipher characters are kept, one
    // fewer than in the account requests.
    if (password && *password) encryptUnderSession(param.password, sizeof param.password, password, kPayCipherChars);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::validateOrder(const char* orderId, bool sync) {
    if (!admit(true, kCmdOrderValidate, kNoCounter)) return false;
    OrderValidateParam param;
    fillKey(&param);
    // The order id is cut to the size of the field, so a longer id would reach the server
    // shortened.
    copyTextField(param.orderId, sizeof param.orderId, orderId, sizeof param.orderId);
    send(&param, false, sync);
    return true;
}

// The user id is an argument and is not taken from the session, so the caller must pass the
// player's own id to see their own purchases.
bool GFarmProtocol::showBuyHistory(uint64_t userId, uint32_t first, uint32_t second, bool sync) {
    if (!admit(true, kCmdBuyHistory, kNoCounter)) return false;
    BuyHistoryParam param;
    fillKey(&param);
    param.userId = userId;
    param.first = first;
    param.second = second;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getStorageInfo(bool sync) {
    if (!admit(true, kCmdFetchStorageInfo, kNoCounter)) return false;
    GFetchStorageInfoParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::fetchProductType(bool sync) {
    if (!admit(true, kCmdFetchProductType, kNoCounter)) return false;
    GFetchProductTypeParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

// The product type is not checked against the types that fetchProductType asks for; an unknown one
// is left for the server to answer.
bool GFarmProtocol::fetchProductDetails(uint32_t productType, bool sync) {
    if (!admit(true, kCmdProductDetails, kNoCounter)) return false;
    auto* param = keyed<GProductDetailsParam>();
    param->value = productType;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getThemeInfo(bool sync) {
    if (!admit(true, kCmdGetTheme, kNoCounter)) return false;
    send(keyed<GGetThemeParam>(), true, sync);
    return true;
}

bool GFarmProtocol::useOrnament(uint32_t ornamentId, bool sync) {
    if (!admit(true, kCmdUseOrnament, kNoCounter)) return false;
    auto* param = keyed<GUseOrnament>();
    param->value = ornamentId;
    send(param, true, sync);
    return true;
}

// The texts arrive in the reverse order of the numbers, second before first. Both are plain char
// pointers, so a swapped call still compiles.
bool GFarmProtocol::buyProductByIpad(uint32_t first, uint32_t second, char* secondText, char* firstText, bool sync) {
    if (!admit(true, kCmdIPadBuy, kNoCounter)) return false;
    auto* param = keyed<GIPadBuyParam>();
    param->first = first;
    param->second = second;
    // The fourth argument fills the 25-byte field, the third the 32-byte one.
    param->setTexts(firstText, secondText);
    send(param, true, sync);
    return true;
}

}  // namespace Korrin
