// client/net/account_page_address.cpp
#include "client/net/account_page_address.h"

#include "client/game/scene_config_pool.h"

namespace Korrin {

std::string accountPageAddress(const std::string& serverAddress, const char* path) {
    std::string scheme = "http://";
    std::string rest = serverAddress;
    for (const char* known : {"http://", "https://"}) {
        if (rest.rfind(known, 0) == 0) {
            scheme = known;
            rest = rest.substr(scheme.size());
        }
    }
    const std::string host = rest.substr(0, rest.find('/'));
    if (host.empty() || host.find_first_of(" \t\r\n") != std::string::npos) return std::string();
    return scheme + host + path;
}

std::string configuredAccountPageAddress(const char* path) {
    const char* ip = CSceneConfigPool::getInstance()->getIP();
    return accountPageAddress(ip ? ip : "", path);
}

}  // namespace Korrin
