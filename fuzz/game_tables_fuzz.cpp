// The game's small binary tables read from memory: the first byte chooses
// the reader (level experience, statues, animal talk, equipment), the rest
// is the file.
#include "client/game/level_exp_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_files.h"
#include "client/game/statues_pool.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The readers log every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* file = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 4) {
    case 0: {
        LevelExpPool* pool = LevelExpPool::getInstance();
        if (pool->decode(file, length)) {
            // Every record read must come back out of the writer.
            volatile size_t written = pool->encode().size();
            (void)written;
        }
        delete pool;
        break;
    }
    case 1: {
        StatuesPool* pool = StatuesPool::getInstance();
        pool->decode(file, length);
        for (STATUE* statue : *pool->getList()) {
            volatile size_t dir = statue->pictureDir.size();
            (void)dir;
        }
        delete pool;
        break;
    }
    case 2: {
        std::vector<tag_Animal_Talk*> groups;
        decodeAnimalTalk(file, length, groups);
        for (tag_Animal_Talk* group : groups) freeAnimalTalk(group);
        break;
    }
    default: {
        SceneDataInit* scene = SceneDataInit::getInstance();
        scene->decode(file, length);
        delete scene;
        break;
    }
    }
    return 0;
}
