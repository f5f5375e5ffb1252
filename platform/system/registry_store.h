// platform/system/registry_store.h
// The program's settings key: a small store of named values, one file per
// name under the configuration directory (mode 0700 folder, 0600 files).
// A value is a text (UTF-8) or a 32-bit number. Each write goes to a
// temporary file that is then renamed over the old one, so a reader sees the
// old value or the new one, never half of one. A file that is cut short,
// garbled or of the other type reads as a missing value; so does anything
// but a regular file (a link, a FIFO, a device). Writers keep the folder
// 0700 and do not write through a link to another user's folder.
// Any thread; separate objects over the same folder may be used at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

// The folder the settings live in: the one set by setConfigDirectory, else
// $ZORVO_CONFIG_DIR, else $XDG_CONFIG_HOME/ZorvoRanch, else
// $HOME/.config/ZorvoRanch ("./.config/ZorvoRanch" without a home).
std::string configDirectory();
// "" goes back to the environment's choice.
void setConfigDirectory(const std::string& dir);
constexpr const char* kConfigDirEnv = "ZORVO_CONFIG_DIR";

enum class StoreValueType : uint8_t { String = 1, Number = 2 };

// The bytes of one value's file, and their reader. A file is "ZRKV", the
// type byte, the payload length (32-bit little-endian), the payload, and the
// CRC-32 of all that. The reader refuses (false, one log line) anything else.
std::string encodeStoreValue(StoreValueType type, const std::string& payload);
bool decodeStoreValue(const uint8_t* data, std::size_t size, StoreValueType& type, std::string& payload);
// The longest file the store reads.
constexpr std::size_t kMaxStoreFileBytes = 1u << 20;

// The sub-key that keeps what the player remembers for one world, the game
// server at `address` ("host", "host:port" or "http://host:port/path"; port
// 80 when none is given): "world-<host>-<port>", the host in lower case (as
// "world_<its bytes in hex>-<port>" when it holds more than letters, digits,
// '.' and '-'). "" when the address names no host or port, or the name would be too
// long for the store: such a world remembers nothing.
std::string worldSubkeyName(const std::string& address);
// The sub-key that keeps what the player remembers for the world whose id
// (32 lowercase hexadecimal digits, as the world serves it) is `worldId`:
// "world-id-<id>". A world is known by its id, not by the address it is
// served at, which another world may take later; the address's sub-key is
// what older versions kept. "" for anything that is no id.
std::string worldIdSubkeyName(const std::string& worldId);

class RegistryStore {
public:
    // Over configDirectory(), or over `dir`.
    RegistryStore();
    explicit RegistryStore(std::string dir);

    const std::string& directory() const { return mDir; }
    // The store of a sub-key: the folder `name` inside this one (made by its
    // first write). False, `out` untouched, when `name` is not a plain name.
    bool subkey(const std::string& name, RegistryStore& out) const;

    // Writers create the folder when it is missing. False (one log line) when
    // the name is not a plain name (letters, digits, '_', '-', '.', not
    // starting with '.') or the file cannot be written.
    bool setString(const std::string& name, const std::string& text);
    bool setNumber(const std::string& name, uint32_t value);
    // False, `out` untouched, when the value is missing, unreadable or of the
    // other type.
    bool queryString(const std::string& name, std::string& out) const;
    bool queryNumber(const std::string& name, uint32_t& out) const;
    // True when the number reads back as exactly 1.
    bool flagOn(const std::string& name) const;
    bool remove(const std::string& name);

private:
    bool write(const std::string& name, StoreValueType type, const std::string& payload);
    bool read(const std::string& name, StoreValueType type, std::string& payload) const;
    std::string pathOf(const std::string& name) const { return mDir + "/" + name; }

    std::string mDir;
    // A sub-key's parent folder, kept as private as its own.
    std::string mParent;
};

}  // namespace Platform
