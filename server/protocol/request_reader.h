// server/protocol/request_reader.h
// The texts of request bodies, as the client's parameter classes write them:
// counted texts (u32 byte count, then the bytes) and fixed fields (char[N],
// cut at the first NUL). A read past the body fails the reader and gives "".
#pragma once

#include <cstddef>
#include <string>

#include "protocol/byte_reader.h"

namespace DevServer {

// The longest counted texts the game sends. A longer one is no request of
// the game's: the reader fails before the text is kept, logged or looked
// up. Where the game's panels set no bound of their own, the figure is
// many times what a player types there.
constexpr std::size_t kAccountTextMost = 19;    // the login panel's account, the login record's 20-byte field
// The longest cipher of a password the account rule allows: 16 characters
// of two GBK bytes, widened to 64 bytes and padded to 72, each written as
// "%25XX" at worst.
constexpr std::size_t kCipherTextMost = 5 * 8 * ((2 * 2 * 16) / 8 + 1);
constexpr std::size_t kNicknameTextMost = 149;  // the nickname's 150-byte field
constexpr std::size_t kMessageTextMost = 2000;  // a leave message or its title
constexpr std::size_t kFeedbackTextMost = 8000;
constexpr std::size_t kSearchKeyMost = 128;     // the search panel's 32 characters, in UTF-8
constexpr std::size_t kIdListTextMost = 4096;   // ids picked from the recommendations, comma-separated
constexpr std::size_t kContactsTextMost = 256 * 1024;  // an uploaded address book, kMostContacts entries and more

// A counted text of at most `most` bytes; a longer one fails the reader.
std::string readCountedText(Korrin::ByteReader& in, std::size_t most);
std::string readFieldText(Korrin::ByteReader& in, std::size_t width);

// The characters of a UTF-8 text as the game's edit boxes count them
// (UTF-16 units: one a character, two past the first plane), which is how
// its dialogs bound what a player types.
std::size_t typedCharacters(const std::string& utf8);

// A text a request brought, as a log line shows it: cut after `most`
// bytes (at a character's start when UTF-8), with "…" and its length.
std::string logText(const std::string& text, std::size_t most = 40);

}  // namespace DevServer
