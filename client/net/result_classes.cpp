// client/net/result_classes.cpp
// The command table's rows: each reply family lists its own commands, and a
// new family adds its list here.
#include "client/net/account_results.h"
#include "client/net/farm_action_replies.h"
#include "client/net/farm_result.h"
#include "client/net/farm_scene_replies.h"
#include "client/net/friend_results.h"
#include "client/net/log_message_results.h"
#include "client/net/trade_replies.h"
#include "client/net/update_check_reply.h"

namespace Korrin {

std::vector<ResultClassEntry> builtInResultClasses() {
    std::vector<ResultClassEntry> all;
    for (auto family : {accountResultClasses, farmSceneResultClasses, friendResultClasses,
                        farmActionResultClasses, updateCheckResultClasses, tradeResultClasses,
                        logMessageResultClasses}) {
        const std::vector<ResultClassEntry> rows = family();
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

}  // namespace Korrin
