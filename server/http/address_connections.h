// server/http/address_connections.h
// How many connections one peer address holds at once. Every connection
// holds a serving thread while it waits for and reads its requests, so one
// address that opens many would take the threads every other player needs;
// past its bound an address's next connection is closed at once. A bound of
// a few dozen leaves room for players who share one address (a household,
// a LAN behind one router) and for a browser's parallel connections.
// Any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace DevServer {

class AddressConnections {
public:
    explicit AddressConnections(std::size_t bound) : mBound(bound > 0 ? bound : 1) {}

    struct Admission {
        bool admitted = false;
        // The first refusal since the address last held no connection: one
        // log line an episode, however many connections it tries.
        bool firstRefusal = false;
    };
    // A new connection from `address`; an admitted one is let go by release.
    Admission admit(const std::string& address);
    void release(const std::string& address);
    std::size_t held(const std::string& address);

private:
    struct Entry {
        std::size_t held = 0;
        bool refused = false;
    };
    const std::size_t mBound;
    std::mutex mLock;
    // Only addresses holding a connection: memory bounded by connections.
    std::unordered_map<std::string, Entry> mEntries;
};

}  // namespace DevServer
