// "./channel_config.xml" as the login reads it.
#include "app/login_flow.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChannelReader reader;
    // ReadChannel runs next whatever the text was, even when it is not well-formed XML.
    reader.Parse(std::string(reinterpret_cast<const char*>(data), size));
    // A failed ReadChannel must leave channel() empty; after a successful one any text passes.
    if (!reader.ReadChannel() && !reader.channel().empty()) __builtin_trap();
    return 0;
}
