// client/game/game_records.h
// The farm's game records: animal, pen, trough, product in a trough, placed
// ornament, birth site and shop theme. The pools that hold them own them (the
// animal pool the animals, the scene status pool the farm furniture, the shop
// the themes). Plain data: no locks; whoever changes or walks a record holds
// the engine lock, as for the pool it lives in.
#pragma once

#include "engine/core/wrong_id.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "protocol/growth_stages.h"

#include <list>
#include <string>

namespace Korrin {

// One prop (item effect) active on an animal: the value kept with the prop
// and its goods id as the animal replies carry them, then the billboard that
// shows it, filled by the entity manager.
struct PROPS_INFO {
    int value = 0;
    int goodsID = 0;
    int modelID = WRONG_ID;
    int collisionID = WRONG_ID;
    int entityID = WRONG_ID;
};

}  // namespace Korrin

class CBaseAnimal {
public:
    CBaseAnimal(int animalType, int foodNum, int cribKey, int season, int growType, int timeUsed,
                int totalTime, int eighthValue, bool ill, bool hungry, int animalID, int modelID,
                const Korrin::Vector3f& position, const Korrin::Quaternion& rotation, int lastEatFood,
                int goodsID, bool replyFlag, const char* name, int renderFlags);
    CBaseAnimal(const CBaseAnimal& other);
    CBaseAnimal& operator=(const CBaseAnimal&) = delete;
    ~CBaseAnimal();

    bool isUseProps(int kind) const;
    int getPropsGoodsID(int kind) const;
    void setVXProductType(int goodsID) { mGoodsID = goodsID; }
    // Height of the head billboards stacked above the animal: 55 per set slot.
    float getBaseBillBoardHeiht() const;

    int mAnimalType;
    int mFoodNum;
    int mCribKey;
    int mGoodsID;
    int mSeason;
    int nGrowType;
    int mTimeUsed;
    int mTotalTime;
    int mEighthValue;
    bool mIll;
    bool mHungry;
    int mSpare = 0;
    int mAnimalID;
    int mModelID;
    Korrin::Vector3f mPosition;
    Korrin::Quaternion mRotation;
    bool mReplyFlag;
    int mEntityID = -1;
    int mSecondCollisionID = WRONG_ID;
    int mCollisionID = WRONG_ID;
    std::string mName;
    int mAction;
    float mFirstTimer = 0.0f;
    float mSecondTimer = 0.0f;
    float LastEatFood;
    int mHeadBillBoardEntityID[4];
    int mHeadBillBoardCollisionID[4];
    int mTalkBillBoardEntityID = WRONG_ID;
    int mTalkBillBoardCollisionID = WRONG_ID;
    int mTalkTimer = 0;
    int mTalkValue = WRONG_ID;
    int mAttriBillBoardEntityID = WRONG_ID;
    int mAttriBillBoardCollisionID = WRONG_ID;
    int mAttriBillBoardThirdID = WRONG_ID;
    int mRenderFlags;
    Korrin::Vector3f mTarget;
    bool mBehaviourFlag = false;
    std::list<Korrin::PROPS_INFO>* mProps;
};

// A pen; keyed by its pen key in the scene status pool.
class CBaseCrib {
public:
    CBaseCrib(int modelID, int cribKey, int secondValue, int capacity, int grassNum, int fifthValue,
              const Korrin::Vector3f& position, const Korrin::Quaternion& rotation);

    int mCribKey;
    int mSecondValue;
    int mCapacity;
    int mGrassNum;
    int mCribID;
    Korrin::Vector3f mPosition;
    Korrin::Quaternion mRotation;
    int mModelID;
    int mEntityID = WRONG_ID;
    int mCollisionID = WRONG_ID;
    int mSecondCollisionID = WRONG_ID;
};

// A feeding trough; keyed by its trough kind in the scene status pool.
class CBaseLookum {
public:
    CBaseLookum(int modelID, int lookumType, int lookumValue, const Korrin::Vector3f& position,
                const Korrin::Quaternion& rotation);
    virtual ~CBaseLookum() {}

    int mLookumType;
    int mPresetValue = -1;
    int mLookumValue;
    int mModelID;
    int ExistProduct = 0;
    int mFourthValue = 0;
    Korrin::Vector3f mPosition;
    Korrin::Quaternion mRotation;
    int mEntityID = -1;
    int mCollisionID = WRONG_ID;
    int mSecondCollisionID = WRONG_ID;
    int mState = 0;
    int mStateID = -1;
    int mLookumID = WRONG_ID;
};

// A product lying in a trough; keyed by its goods id (the product id).
class CBaseProduct {
public:
    CBaseProduct(int modelID, int count, const Korrin::Vector3f& position,
                 const Korrin::Quaternion& rotation, int goodsID, int lookumType, const char* name);

    int mGoodsID;
    int mLookumType;
    int mEntityID = WRONG_ID;
    int mCollisionID = WRONG_ID;
    int mSecondCollisionID = WRONG_ID;
    int mCount;
    int mModelID;
    Korrin::Vector3f mPosition;
    Korrin::Quaternion mRotation;
    std::string mName;
};

// A placed ornament; kept under a running number in the scene status pool.
class CBaseOrnamentation {
public:
    CBaseOrnamentation(int modelID, int firstValue, bool flag, const Korrin::Vector3f& position,
                       const Korrin::Quaternion& rotation);
    explicit CBaseOrnamentation(const CBaseOrnamentation* other);

    int mFirstValue;
    bool mFlag;
    int mModelID;
    Korrin::Vector3f mPosition;
    Korrin::Quaternion mRotation;
    int mEntityID = -1;
    int mCollisionID = WRONG_ID;
    int mSecondCollisionID = WRONG_ID;
    int mStateID = -1;
    int mOrnamentID = WRONG_ID;
};

// A birth site (nest) of one trough kind; the status pool keeps copies.
struct BaseBirthSite {
    int mModelID = WRONG_ID;
    int mID = WRONG_ID;
    int mEntityID = WRONG_ID;
    int mCollisionID = WRONG_ID;
    int mSecondCollisionID = WRONG_ID;
    int mLookumType = WRONG_ID;
    Korrin::Vector3f mPosition;
    Korrin::Quaternion mRotation;
};

// One item of a shop theme: an environment set (type 1) or an ornament model
// (types 2 and 3) that the theme applies.
struct SceneThemeItem {
    std::string mPicDir;
    std::string mPicFile;
    std::string mText1;
    std::string mText2;
    int mValue = 0;
    int mReplyValue1 = 0;
    int mReplyValue2 = 0;
    float mReplyValue3 = 0.0f;
    int mGoodsID = 0;
    int mUsedState = 0;
    char mShortText[20] = {};
    int mLastValue = 0;
};

// A shop theme: its name and the items of theme types 2, 3 and 1, in this order.
class CBaseSceneTheme {
public:
    static constexpr int kBlockTypes[3] = {2, 3, 1};

    std::string mName;
    SceneThemeItem mBlocks[3];

    // The block of theme type 1, 2 or 3; null for any other type.
    SceneThemeItem* blockOfType(int type);
};
