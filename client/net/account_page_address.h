// client/net/account_page_address.h
// Where the account service's pages (registration, lost password, top-up)
// are: the world the game plays on serves them, so their address is the
// game server's address in the game's configuration with the page's path
// (protocol/account_pages.h). A world serves plain HTTP; an address that
// names https keeps it.
#pragma once

#include <string>

namespace Korrin {

// `serverAddress` is a host ("127.0.0.1:8080") or an address
// ("http://127.0.0.1:8080/"); "" when it names no host.
std::string accountPageAddress(const std::string& serverAddress, const char* path);
// From the loaded configuration (CSceneConfigPool); "" before one is loaded.
std::string configuredAccountPageAddress(const char* path);
// A page's address that names the player's account, so that the page opens
// with it filled in: "?account=" (or "&account=" after a query) and the
// account's bytes percent-encoded; the address alone for no account, and
// "" for no address.
std::string withAccount(const std::string& pageAddress, const std::string& account);

}  // namespace Korrin
