// server/handlers/handler_table.cpp
#include "server/handlers/handler.h"

namespace DevServer {

const std::vector<HandlerEntry>& handlerTable() {
    static const std::vector<HandlerEntry> table = [] {
        std::vector<HandlerEntry> all;
        for (auto family : {accountHandlers, farmHandlers, socialHandlers, tradeHandlers, messageHandlers}) {
            const std::vector<HandlerEntry> rows = family();
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }();
    return table;
}

const HandlerEntry* findHandler(uint32_t command) {
    for (const HandlerEntry& entry : handlerTable())
        if (entry.command == command) return &entry;
    return nullptr;
}

}  // namespace DevServer
