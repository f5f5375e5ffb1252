// protocol/account_pages.h
// The account service's web pages the game opens in the player's browser,
// by path: the links add them to the service's address exactly as written
// here (the registration page's "?" included), and the world's server
// serves them at the same paths.
#pragma once

namespace Korrin {

constexpr const char* kRegisterPagePath = "/VXUser_Register.aspx?";
constexpr const char* kLostPasswordPagePath = "/WebStaticPage/LostPassword.html";
constexpr const char* kPayPagePath = "/Pay/VIPStorePay.aspx";

}  // namespace Korrin
