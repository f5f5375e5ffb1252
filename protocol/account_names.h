// protocol/account_names.h
// When two account names are one account: the game's login panel and the
// world's server compare them alike. Accounts are Latin in the main (phone
// numbers, mail addresses, names), compared with letter case ignored; the
// bytes of a double-byte GBK character are compared as they are, so two
// characters whose second bytes differ only as 'A' and 'a' stay apart.
#pragma once

#include <string>

namespace Korrin {

bool sameAccount(const std::string& a, const std::string& b);

}  // namespace Korrin
