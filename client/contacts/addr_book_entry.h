// client/contacts/addr_book_entry.h
// ADDR_BOOK_ENTRY: one contact read by an importer. Texts are GBK. Made with
// `new` by an importer, which owns it until its list is taken; then owned by
// the taker (the personal-information pool). Plain data: whoever owns the
// record decides the thread (the pool's under the engine lock).
#pragma once

#include <string>

struct ADDR_BOOK_ENTRY {
    std::string name;
    // A further key the import request can carry; no importer fills it.
    std::string otherKey;
    std::string email;
    std::string phone;
    // Cleared when the server names the contact as a player, or when the
    // e-mail is empty or holds no "@".
    bool invitable = true;
    // Left out of e-mail invitations; nothing in the system sets it.
    bool invited = false;
};
