// server/world/passwords.h
// How the world keeps passwords: never as text nor as the game's cipher,
// only as a salted Argon2id hash (libsodium) of the login cipher, the form
// in which every login sends a password. Every other path (the pages, a
// password sent under a session key) is brought to that form first, so one
// hash answers them all. Any thread.
#pragma once

#include <optional>
#include <string>

namespace DevServer {

// The cipher of `password` (GBK bytes) under `keyText`, as the game sends
// it; "" when it cannot be made.
std::string cipherOf(const std::string& password, const char* keyText);
// The password a cipher under `keyText` holds; none when `cipher` is not
// exactly what cipherOf makes of some password.
std::optional<std::string> passwordOfCipher(const std::string& cipher, const char* keyText);
// A cipher under `keyText` as the same password's login cipher; "" when it
// is no cipher.
std::string loginCipherFrom(const std::string& cipher, const char* keyText);

// The stored form of a login cipher, with a new random salt: an Argon2id
// text that names its own costs; "" when it cannot be made (no memory).
// Both this and hashMatches take the cipher's first 149 characters, all a
// login's field carries of a long password's cipher.
std::string passwordHashOf(const std::string& loginCipher);
// Whether `loginCipher` is the one `hash` was made from. False for an
// empty hash or cipher.
bool hashMatches(const std::string& hash, const std::string& loginCipher);

// The costs of new hashes. Serving: 19 MiB and 2 passes, Argon2id's
// recommended lowest (tens of milliseconds here). Hashing runs under the
// world's lock, one at a time, so the memory is not multiplied by the
// connection threads, but every request waits behind a login: libsodium's
// "interactive" 64 MiB took four times as long. Tests make many worlds and
// logins and use the cheapest costs; a hash names its costs, so either
// kind is checked alike.
enum class HashCost { Serving, Tests };
void setHashCost(HashCost cost);

}  // namespace DevServer
