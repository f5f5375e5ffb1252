// client/game/game_records.cpp
#include "client/game/game_records.h"

namespace {

// Counted once per occupied slot by getBaseBillBoardHeiht, so three set slots give 165.
constexpr float kHeadBillBoardHeight = 55.0f;

// Works on a copy, because the constructors take the rotation by const reference and need the
// result inside their initialiser lists. Pens, troughs and ornaments pass through here; animals
// and products keep the rotation exactly as given.
Korrin::Quaternion normalised(const Korrin::Quaternion& q) {
    Korrin::Quaternion out(q);
    out.normalize();
    return out;
}

}  // namespace

// A negative timeUsed is stored as 0 and a null name as an empty string. mAction starts at 1 only
// when growType is kStageBirth, otherwise at 0. The props list is allocated here, starts empty and
// belongs to this record until the destructor frees it.
CBaseAnimal::CBaseAnimal(int animalType, int foodNum, int cribKey, int season, int growType,
                         int timeUsed, int totalTime, int eighthValue, bool ill, bool hungry,
                         int animalID, int modelID, const Korrin::Vector3f& position,
                         const Korrin::Quaternion& rotation, int lastEatFood, int goodsID,
                         bool replyFlag, const char* name, int renderFlags)
    : mAnimalType(animalType), mFoodNum(foodNum), mCribKey(cribKey), mGoodsID(goodsID),
      mSeason(season), nGrowType(growType), mTimeUsed(timeUsed < 0 ? 0 : timeUsed),
      mTotalTime(totalTime), mEighthValue(eighthValue), mIll(ill), mHungry(hungry),
      mAnimalID(animalID), mModelID(modelID), mPosition(position), mRotation(rotation),
      mReplyFlag(replyFlag), mName(name ? name : ""),
      mAction(growType == kStageBirth ? 1 : 0),
      LastEatFood(static_cast<float>(lastEatFood)), mRenderFlags(renderFlags),
      mProps(new std::list<Korrin::PROPS_INFO>()) {
    // The two arrays have no initialisers in the class, so without this loop getBaseBillBoardHeiht
    // would read indeterminate ids.
    for (int i = 0; i < 4; ++i) {
        mHeadBillBoardEntityID[i] = WRONG_ID;
        mHeadBillBoardCollisionID[i] = WRONG_ID;
    }
}

// Written by hand because mProps is an owning raw pointer: a memberwise copy would leave two
// destructors deleting the same list. A field added to the class must be added here too, or the
// copy silently loses its value. Entity and collision ids are copied as well, so the copy names
// the same ones as its source.
CBaseAnimal::CBaseAnimal(const CBaseAnimal& other)
    : mAnimalType(other.mAnimalType), mFoodNum(other.mFoodNum), mCribKey(other.mCribKey),
      mGoodsID(other.mGoodsID), mSeason(other.mSeason), nGrowType(other.nGrowType),
      mTimeUsed(other.mTimeUsed), mTotalTime(other.mTotalTime), mEighthValue(other.mEighthValue),
      mIll(other.mIll), mHungry(other.mHungry), mSpare(other.mSpare), mAnimalID(other.mAnimalID),
      mModelID(other.mModelID), mPosition(other.mPosition), mRotation(other.mRotation),
      mReplyFlag(other.mReplyFlag), mEntityID(other.mEntityID),
      mSecondCollisionID(other.mSecondCollisionID), mCollisionID(other.mCollisionID),
      mName(other.mName), mAction(other.mAction), mFirstTimer(other.mFirstTimer),
      mSecondTimer(other.mSecondTimer), LastEatFood(other.LastEatFood),
      mTalkBillBoardEntityID(other.mTalkBillBoardEntityID),
      mTalkBillBoardCollisionID(other.mTalkBillBoardCollisionID), mTalkTimer(other.mTalkTimer),
      mTalkValue(other.mTalkValue), mAttriBillBoardEntityID(other.mAttriBillBoardEntityID),
      mAttriBillBoardCollisionID(other.mAttriBillBoardCollisionID),
      mAttriBillBoardThirdID(other.mAttriBillBoardThirdID), mRenderFlags(other.mRenderFlags),
      mTarget(other.mTarget), mBehaviourFlag(other.mBehaviourFlag),
      mProps(new std::list<Korrin::PROPS_INFO>(*other.mProps)) {
    for (int i = 0; i < 4; ++i) {
        mHeadBillBoardEntityID[i] = other.mHeadBillBoardEntityID[i];
        mHeadBillBoardCollisionID[i] = other.mHeadBillBoardCollisionID[i];
    }
}

// Frees only this record's list, since the copy constructor clones it and assignment is deleted.
CBaseAnimal::~CBaseAnimal() { delete mProps; }

// `kind` is compared with the prop's value field, not with its goods id.
bool CBaseAnimal::isUseProps(int kind) const {
    for (const Korrin::PROPS_INFO& props : *mProps) {
        if (props.value == kind) return true;
    }
    return false;
}

// The first match in list order wins. A result of 0 means that no such prop is active, but a prop
// whose goodsID is still the default 0 looks the same; isUseProps tells the two apart.
int CBaseAnimal::getPropsGoodsID(int kind) const {
    for (const Korrin::PROPS_INFO& props : *mProps) {
        if (props.value == kind) return props.goodsID;
    }
    return 0;
}

// Gaps between slots add nothing: with slots 0 and 2 set the result is 110.
float CBaseAnimal::getBaseBillBoardHeiht() const {
    float height = 0.0f;
    for (int id : mHeadBillBoardEntityID) {
        if (id != WRONG_ID) height += kHeadBillBoardHeight;
    }
    return height;
}

CBaseCrib::CBaseCrib(int modelID, int cribKey, int secondValue, int capacity, int grassNum,
                     int fifthValue, const Korrin::Vector3f& position,
                     const Korrin::Quaternion& rotation)
    : mCribKey(cribKey), mSecondValue(secondValue), mCapacity(capacity), mGrassNum(grassNum),
      mCribID(fifthValue), mPosition(position), mRotation(normalised(rotation)), mModelID(modelID) {}

CBaseLookum::CBaseLookum(int modelID, int lookumType, int lookumValue,
                         const Korrin::Vector3f& position, const Korrin::Quaternion& rotation)
    : mLookumType(lookumType), mLookumValue(lookumValue), mModelID(modelID), mPosition(position),
      mRotation(normalised(rotation)) {}

CBaseProduct::CBaseProduct(int modelID, int count, const Korrin::Vector3f& position,
                           const Korrin::Quaternion& rotation, int goodsID, int lookumType,
                           const char* name)
    : mGoodsID(goodsID), mLookumType(lookumType), mCount(count), mModelID(modelID),
      mPosition(position), mRotation(rotation), mName(name ? name : "") {}

CBaseOrnamentation::CBaseOrnamentation(int modelID, int firstValue, bool flag,
                                       const Korrin::Vector3f& position,
                                       const Korrin::Quaternion& rotation)
    : mFirstValue(firstValue), mFlag(flag), mModelID(modelID), mPosition(position),
      mRotation(normalised(rotation)) {}

// Delegates to the implicit copy constructor, so entity and collision ids are carried over too.
// `other` is dereferenced and must not be null.
CBaseOrnamentation::CBaseOrnamentation(const CBaseOrnamentation* other) : CBaseOrnamentation(*other) {}

// Before C++17 a static constexpr array indexed at run time, as in blockOfType, needs this
// definition outside the class to link.
constexpr int CBaseSceneTheme::kBlockTypes[3];

// The position in kBlockTypes is also the index into mBlocks: type 2 gives block 0, type 3 block 1
// and type 1 block 2. The pointer leads into this theme and is valid only while the theme lives.
SceneThemeItem* CBaseSceneTheme::blockOfType(int type) {
    for (int i = 0; i < 3; ++i) {
        if (kBlockTypes[i] == type) return &mBlocks[i];
    }
    return nullptr;
}
