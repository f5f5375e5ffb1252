// client/net/contact_request_params.cpp
#include "client/net/contact_request_params.h"

#include "client/game/text_converters.h"
#include "client/contacts/addr_book_entry.h"
#include "engine/core/log.h"
#include "protocol/commands.h"

namespace Korrin {

namespace {

// The longest UTF-8 field a record carries.
constexpr std::size_t kMaxFieldBytes = 255;

// The cast loses nothing: the callers pass "hi" or text that contactFieldUtf8 has held to 255
// bytes.
void writeField(ByteWriter& out, const std::string& utf8) {
    out.u16be(static_cast<uint16_t>(utf8.size()));
    out.string(utf8);
}

}  // namespace

bool contactFieldUtf8(const std::string& gbk, std::string* utf8) {
    // Three UTF-8 bytes a character at most, and a terminator.
    char buffer[3 * kGbkToUtf8MaxCharacters + 1];
    const int written = gbkToUtf8(gbk.c_str(), buffer);
    // An overlong field is rejected, not shortened, and *utf8 keeps its earlier value on failure.
    if (written < 0 || static_cast<std::size_t>(written) > kMaxFieldBytes) return false;
    utf8->assign(buffer, static_cast<std::size_t>(written));
    return true;
}

bool CFriendImporting4PCParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length || entries.empty()) return false;
    // Records are collected apart because the count goes before them and is known only after the
    // loop.
    ByteWriter records;
    uint32_t count = 0;
    for (const ADDR_BOOK_ENTRY* entry : entries) {
        if (!entry) continue;
        const std::string* fields[3] = {&entry->otherKey, &entry->email, &entry->phone};
        uint8_t mask = 0;
        ByteWriter record;
        for (int i = 0; i < 3; ++i) {
            if (fields[i]->empty()) continue;
            std::string utf8;
            // Only this field is dropped; its mask bit stays clear and the entry's other fields
            // still go out.
            if (!contactFieldUtf8(*fields[i], &utf8)) {
                logPrint("CFriendImporting4PCParam", "contact field of %zu bytes left out", fields[i]->size());
                continue;
            }
            // Bit i stands for fields[i], and fields are written in the same order: e-mail and
            // phone without the other key give 2 | 4 = 6, then e-mail, then phone.
            mask = static_cast<uint8_t>(mask | (1u << i));
            writeField(record, utf8);
        }
        if (mask == 0) continue;
        records.u8(mask);
        records.string(record.bytes());
        ++count;
    }
    return packKeyed(kCmdFriendImporting, packet, length, [&](ByteWriter& out) {
        out.u32be(count);
        out.string(records.bytes());
    });
}

bool CEmailInvitationParam::serialise(unsigned char** packet, unsigned int* length) {
    if (!packet || !length || entries.empty()) return false;
    ByteWriter records;
    uint32_t count = 0;
    for (const ADDR_BOOK_ENTRY* entry : entries) {
        // The invited mark is only read here; building the packet does not set it.
        if (!entry || entry->invited || entry->email.empty()) continue;
        std::string name = "hi";
        std::string email;
        // A name that is empty or does not convert falls back to the greeting, so it never costs
        // the entry its invitation.
        if (!entry->name.empty() && !contactFieldUtf8(entry->name, &name)) name = "hi";
        // Converted before either field is written, so a failing e-mail leaves no lone name in the
        // records, which would shift everything after it.
        if (!contactFieldUtf8(entry->email, &email)) {
            logPrint("CEmailInvitationParam", "e-mail of %zu bytes left out", entry->email.size());
            continue;
        }
        writeField(records, name);
        writeField(records, email);
        ++count;
    }
    if (count == 0) return false;
    return packKeyed(kCmdEMailInvitation, packet, length, [&](ByteWriter& out) {
        out.u32be(count);
        out.string(records.bytes());
    });
}

}  // namespace Korrin
