// protocol/goods_types.h
// Goods types, the same in the bag, the storehouse, the shop, purchases,
// the catalogue and the protocol's records. The one set of names: bag,
// shop, protocol, panels and the development server all use these.
#pragma once

enum eGoodsType {
    kGoodsProps = 10,
    kGoodsHerbage = 50,
    kGoodsAnimal = 51,
    kGoodsOrnament = 52,
    kGoodsLookumProduct = 53,  // trough products, in the storehouse
    kGoodsReapAll = 54,        // animals, in the reap-all lists
};
