// server/http/address_connections.cpp
#include "server/http/address_connections.h"

namespace DevServer {

AddressConnections::Admission AddressConnections::admit(const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    // A new address gets its entry here, holding 0. The constructor keeps the bound at 1 or more,
    // so such an entry is admitted just below and none is left holding nothing.
    Entry& e = mEntries[address];
    Admission a;
    if (e.held < mBound) {
        ++e.held;
        a.admitted = true;
        return a;
    }
    a.firstRefusal = !e.refused;
    e.refused = true;
    return a;
}

void AddressConnections::release(const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto it = mEntries.find(address);
    if (it == mEntries.end()) return;
    if (it->second.held > 0) --it->second.held;
    // The refused mark goes with the entry, so the address's next refusal counts as a first one
    // again.
    if (it->second.held == 0) mEntries.erase(it);
}

std::size_t AddressConnections::held(const std::string& address) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto it = mEntries.find(address);
    return it == mEntries.end() ? 0 : it->second.held;
}

}  // namespace DevServer
