// server/http/account_pages.h
// The account service's pages, served by the world itself over plain HTTP
// at the paths the game's links open: registration (an account the game
// logs in with at once), the lost-password page (how the world's host sets
// a new password) and the top-up page (adds to a player's paid balance,
// 兽石). Plain HTML forms in UTF-8, posting back to the same path.
// The handlers run on the HTTP server's threads; every change of the world
// goes through the game service, in one transaction under its lock.
#pragma once

#include <functional>
#include <string>

#include "server/game_service.h"
#include "server/http/front.h"

namespace DevServer {

// A page's line for the log, with the address of the request that caused it.
using PageLog = std::function<void(const std::string& address, const std::string& line)>;

// Adds the pages' routes. Before the game's own POST route, which takes
// every path.
void addAccountPages(Front& http, GameService& service, PageLog log);

// What the registration page says is wrong with an account name and a
// password typed twice (UTF-8), by the world's account rule, or "" when
// they can be registered; the account's being free is checked apart.
// `gbkPassword` gets the password as the game sends it (GBK).
std::string registrationProblem(const std::string& account, const std::string& password,
                                const std::string& again, std::string* gbkPassword);

// The host's reset: `account`'s password becomes `password` (UTF-8). False
// with the reason in `message` when there is no such account, the password
// breaks the rules or the world could not be saved.
bool resetPassword(GameService& service, const std::string& account, const std::string& password,
                   std::string* message);

}  // namespace DevServer
