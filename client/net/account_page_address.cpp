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

std::string withAccount(const std::string& pageAddress, const std::string& account) {
    if (pageAddress.empty() || account.empty()) return pageAddress;
    const char last = pageAddress.back();
    std::string out = pageAddress;
    if (last != '?' && last != '&') out += pageAddress.find('?') == std::string::npos ? '?' : '&';
    out += "account=";
    static const char kHex[] = "0123456789ABCDEF";
    // Read as unsigned, because a byte from 0x80 up could be negative as a plain char and index
    // outside kHex; 0xE9 becomes "%E9".
    for (unsigned char c : account) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string configuredAccountPageAddress(const char* path) {
    const char* ip = CSceneConfigPool::getInstance()->getIP();
    // A std::string must not be built from null, so null becomes the empty address, which names no
    // host and gives "".
    return accountPageAddress(ip ? ip : "", path);
}

}  // namespace Korrin
