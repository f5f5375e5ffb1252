// client/net/contact_request_params.h
// The parameter objects that carry imported contacts: the contacts import
// (7020) and the e-mail invitation (7021). Their texts are GBK in the entries
// and go out as UTF-8, converted here. The entries are the caller's and must
// live until serialise has run (the builder serialises at once).
#pragma once

#include "client/net/request_params.h"

#include <vector>

struct ADDR_BOOK_ENTRY;

namespace Korrin {

// Records of mask byte (1 other key, 2 e-mail, 4 phone) and the present
// fields, each u16 length and UTF-8 bytes; entries without any are skipped.
class CFriendImporting4PCParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    std::vector<ADDR_BOOK_ENTRY*> entries;
};

// Records of the name (or "hi") and the e-mail, each u16 length and UTF-8,
// for entries not yet invited that have an e-mail; none such is refused.
class CEmailInvitationParam : public IKeyParam {
public:
    bool serialise(unsigned char** packet, unsigned int* length) override;
    std::vector<ADDR_BOOK_ENTRY*> entries;
};

// The UTF-8 form of a GBK contact field, at most 255 bytes; false when it
// does not convert or is longer.
bool contactFieldUtf8(const std::string& gbk, std::string* utf8);

}  // namespace Korrin
