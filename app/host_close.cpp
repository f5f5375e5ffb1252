// app/host_close.cpp
#include "app/host_close.h"

#include <cstdlib>

#include "app/ui/message_box.h"
#include "client/net/farm_protocol.h"
#include "client/net/players_elsewhere.h"
#include "platform/text/gbk_text.h"

namespace {

std::string gbk(const std::string& utf8) { return Platform::utf8AsGbk(utf8); }

// The host's own world is on this machine or its network: a second is
// long for it to answer.
constexpr int kPlayersElsewhereWaitMs = 1000;

int countPlayersElsewhere() {
    sockaddr_in world{};
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    if (!protocol || !protocol->peerAddress(&world)) return -1;
    return Korrin::askPlayersElsewhere(world, kPlayersElsewhereWaitMs);
}

}  // namespace

bool hostsWorld() {
    const char* value = std::getenv(kHostsWorldEnv);
    return value && *value && std::string(value) != "0";
}

std::string hostCloseQuestion(int others) {
    // The world counts everyone who played within the last minutes, one who
    // has quit since included: the question says what it counted.
    return gbk("最近 " + std::to_string(Korrin::kPlayersElsewhereMinutes) + " 分钟内，你的世界上有 " +
               std::to_string(others) +
               " 位其他玩家玩过（其中可能有人已经离开）。关闭游戏，世界也随之关闭，他们要等你再次开服才能继续。");
}

std::string hostCloseCaption() { return gbk("关闭游戏"); }
std::string hostCloseButton() { return gbk("关闭"); }
std::string hostKeepButton() { return gbk("取消"); }

bool hostMayClose(bool hosts, const std::function<int()>& countOthers,
                  const std::function<int(const std::string& question)>& ask) {
    if (!hosts) return true;
    const int others = countOthers();
    if (others <= 0) return true;
    return ask(hostCloseQuestion(others)) != 2;
}

bool hostAgreesToClose() {
    return hostMayClose(hostsWorld(), countPlayersElsewhere, [](const std::string& question) {
        return ExChoiceBox(hostCloseCaption(), question, hostCloseButton(), hostKeepButton());
    });
}
