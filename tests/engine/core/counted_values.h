// tests/engine/core/counted_values.h
// Pooled values for the pool and data-ocean tests that record their own
// deaths in gDeaths (and, when given a log word, log it as they die), so a
// test sees exactly which values a pool deleted and in what order.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/entity/base_entity.h"
#include "tests/support/asset_fakes.h"

#include <string>
#include <vector>

namespace PoolFakes {

using namespace Korrin;

inline std::vector<int> gDeaths;

inline void noteDeath(int tag, const std::string& word) {
    gDeaths.push_back(tag);
    if (!word.empty()) logPrint("test", "%s gone", word.c_str());
}

class CountedEntity : public G_ABaseEntity {
public:
    explicit CountedEntity(int tag, std::string word = "") : G_ABaseEntity(tag, 0), mTag(tag), mWord(word) {}
    ~CountedEntity() override { noteDeath(mTag, mWord); }
    int mTag;
    std::string mWord;
};

class CountedModel : public TestSupport::NullModel {
public:
    explicit CountedModel(int tag, std::string word = "") : mTag(tag), mWord(word) {}
    ~CountedModel() override { noteDeath(mTag, mWord); }
    int mTag;
    std::string mWord;
};

class CountedMesh : public TestSupport::NullMesh {
public:
    explicit CountedMesh(int tag, std::string word = "") : mTag(tag), mWord(word) {}
    ~CountedMesh() override { noteDeath(mTag, mWord); }
    int mTag;
    std::string mWord;
};

// Records the GL name it had when asked to generate, and takes a new one of
// its own choosing (no GL context is needed).
class CountedTexture : public G_ABaseTexture {
public:
    explicit CountedTexture(int tag, std::string word = "") : mTag(tag), mWord(word) {}
    ~CountedTexture() override {
        noteDeath(mTag, mWord);
        m_texID = kNoTexture;  // no GL context in these tests
    }
    void generateTexture() override {
        namesSeenAtGeneration.push_back(m_texID);
        if (m_texID == kNoTexture) m_texID = 100 + static_cast<unsigned int>(mTag);
    }
    int mTag;
    std::string mWord;
    std::vector<unsigned int> namesSeenAtGeneration;
};

}  // namespace PoolFakes
