// client/game/pool_util.h
// The few container steps every game pool repeats: look a key up, delete
// every owned record of a map or a list and empty it. No state; the caller's
// lock rules apply.
#pragma once

#include <map>

namespace PoolUtil {

template <typename Record>
Record* find(const std::map<int, Record*>& map, int key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

template <typename Record>
void deleteValues(std::map<int, Record*>& map) {
    for (auto& entry : map) delete entry.second;
    map.clear();
}

// A list or vector of owned pointers.
template <typename Container>
void deleteAll(Container& container) {
    for (auto* record : container) delete record;
    container.clear();
}

}  // namespace PoolUtil
