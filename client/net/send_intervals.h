// client/net/send_intervals.h
// The least time between two sends of a command: the protocol refuses a
// request asked for again sooner (and sends nothing). A few commands share
// another's send time (their key), each still comparing with its own
// interval. One table for the builders and for whoever paces its clicks.
#pragma once

#include <cstdint>

namespace Korrin {

struct SendInterval {
    int key = 0;          // the command whose last send time counts
    uint64_t ms = 0;      // 0: the command may be sent at any time
};

SendInterval sendIntervalOf(int command);

}  // namespace Korrin
