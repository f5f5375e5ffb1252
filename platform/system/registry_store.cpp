/*
 * Keeps named strings and 32-bit numbers as one small checksummed file each, in a settings folder
 * with sub-keys below it. A value goes through setString() or setNumber() to write(), which
 * encodes it, and comes back through read(), which decodes it for the matching query. write()
 * fills a temporary file and renames it into place, so a reader meets the old value or the new
 * one. A damaged value, or one of another type, reads as missing. The folder override is shared
 * between threads under its own lock.
 */
#include "platform/system/registry_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/log.h"

namespace Platform {

namespace {

constexpr const char* kTag = "RegistryStore";
constexpr char kMagic[4] = {'Z', 'R', 'K', 'V'};
// Magic 4, type 1 and length 4 bytes stand before the payload.
constexpr std::size_t kHeaderBytes = 9;

std::mutex sDirLock;
std::string sDirOverride;

// Names become file names. Without a slash or a leading dot they cannot leave the folder, as ".."
// would, nor meet the temporary files of write(), which start with a dot.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// mkdir -p with mode 0700 for what it creates.
bool makeFolder(const std::string& dir) {
    if (dir.empty()) return false;
    struct stat info;
    if (::stat(dir.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::size_t slash = dir.find_last_of('/');
    // Climbs to the nearest folder that exists, then makes the missing ones on the way back down.
    // The test for slash > 0 ends the climb below the root.
    if (slash != std::string::npos && slash > 0 && !makeFolder(dir.substr(0, slash))) return false;
    // EEXIST counts as done, since another process may have made the folder after the stat above.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// The folder must be the user's alone: group or other bits are taken away,
// and a link to a folder of another user is not written through.
bool secureFolder(const std::string& dir) {
    struct stat link;
    struct stat info;
    if (::lstat(dir.c_str(), &link) != 0 || ::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Korrin::logPrint(kTag, "the settings folder %s is no folder", dir.c_str());
        return false;
    }
    // lstat shows whether the name is a link, while stat gives the owner of the folder it leads
    // to.
    if (S_ISLNK(link.st_mode) && info.st_uid != ::geteuid()) {
        Korrin::logPrint(kTag, "the settings folder %s links to a folder of another user; settings not saved",
                         dir.c_str());
        return false;
    }
    // Mode 0755 leaves 055 under this mask and is tightened; 0700 leaves 0 and is not touched.
    if ((info.st_mode & 077) != 0) {
        if (::chmod(dir.c_str(), 0700) != 0) {
            Korrin::logPrint(kTag, "cannot make the settings folder %s private: %s", dir.c_str(), std::strerror(errno));
            return false;
        }
        Korrin::logPrint(kTag, "the settings folder %s was open to others (mode %o); now 0700", dir.c_str(),
                         unsigned(info.st_mode & 0777));
    }
    return true;
}

uint32_t crcOf(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The first source that applies wins: the override, the variable named by kConfigDirEnv,
// XDG_CONFIG_HOME, then HOME. An empty override or variable is passed over, as is an
// XDG_CONFIG_HOME that is not absolute. Without HOME the path starts at the working folder.
std::string configDirectory() {
    {
        std::lock_guard<std::mutex> hold(sDirLock);
        if (!sDirOverride.empty()) return sDirOverride;
    }
    if (const char* env = std::getenv(kConfigDirEnv)) {
        if (*env) return env;
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
        if (*xdg == '/') return std::string(xdg) + "/ZorvoRanch";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/ZorvoRanch";
}

void setConfigDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> hold(sDirLock);
    sDirOverride = dir;
}

std::string encodeStoreValue(StoreValueType type, const std::string& payload) {
    Korrin::ByteWriter out;
    out.raw(kMagic, sizeof kMagic);
    out.u8(static_cast<uint8_t>(type));
    out.u32le(static_cast<uint32_t>(payload.size()));
    out.string(payload);
    // Taken over all that is written so far, so damage to the type or length shows as well. A
    // number makes 9 + 4 + 4 = 17 bytes.
    const uint32_t crc = crcOf(out.bytes());
    out.u32le(crc);
    return out.take();
}

// type and payload are assigned after the last check, so a refused value leaves the caller's
// variables as they were.
bool decodeStoreValue(const uint8_t* data, std::size_t size, StoreValueType& type, std::string& payload) {
    Korrin::ByteReader in(data, size);
    char magic[4] = {};
    in.bytes(magic, sizeof magic);
    const uint8_t typeByte = in.u8();
    const uint32_t length = in.u32le();
    if (in.failed() || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        Korrin::logPrint(kTag, "not a settings value (%zu bytes)", size);
        return false;
    }
    if (typeByte != static_cast<uint8_t>(StoreValueType::String) &&
        typeByte != static_cast<uint8_t>(StoreValueType::Number)) {
        Korrin::logPrint(kTag, "unknown value type %u", typeByte);
        return false;
    }
    // The test for 4 comes first because the unsigned subtraction would wrap round. For a 17-byte
    // number 8 bytes remain here, so the length must be 4; extra bytes at the end refuse the
    // value.
    if (in.remaining() < 4 || length != in.remaining() - 4) {
        Korrin::logPrint(kTag, "value of %u bytes does not fit the %zu bytes there", length, in.remaining());
        return false;
    }
    std::string body = in.string(length);
    const uint32_t crc = in.u32le();
    if (in.failed() || crc != crcOf(std::string(reinterpret_cast<const char*>(data), kHeaderBytes + length))) {
        Korrin::logPrint(kTag, "value fails its check sum");
        return false;
    }
    if (typeByte == static_cast<uint8_t>(StoreValueType::Number) && length != 4) {
        Korrin::logPrint(kTag, "number of %u bytes", length);
        return false;
    }
    type = static_cast<StoreValueType>(typeByte);
    payload.swap(body);
    return true;
}

// Turns a server address into a folder name that is the same for equal spellings: "Ab.c:080/x"
// loses its path, is put in lower case, and gives "world-ab.c-80". An address without a port gets
// 80, and an empty result means the address cannot be used.
std::string worldSubkeyName(const std::string& address) {
    std::string rest = address;
    for (const char* scheme : {"http://", "https://"}) {
        if (rest.compare(0, std::strlen(scheme), scheme) == 0) rest.erase(0, std::strlen(scheme));
    }
    rest = rest.substr(0, rest.find_first_of("/?#"));
    std::string host = rest, port = "80";
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    // The checks for digits and for at most 5 of them stand before stoul, which throws on text
    // without a number and on one out of range.
    if (host.empty() || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(port) == 0 || std::stoul(port) > 65535) {
        return std::string();
    }
    port = std::to_string(std::stoul(port));
    bool plain = true;
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Letters are lowered first, so the hex form below does not depend on their case either.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) plain = false;
    }
    if (!plain) {
        static const char kHex[] = "0123456789abcdef";
        // Apart from every plain name: '_' is in no host.
        std::string hex = "_";
        // unsigned char keeps bytes above 127 from becoming negative indexes. The host "a_b" ends
        // as "world_615f62-80".
        for (unsigned char c : host) {
            hex += kHex[c >> 4];
            hex += kHex[c & 15];
        }
        host.swap(hex);
    }
    std::string name = (plain ? "world-" : "world") + host + "-" + port;
    // A long host can still break the 128-character limit: 60 bytes in hex with port 80 make 129,
    // and the result is empty.
    return plainName(name) ? name : std::string();
}

std::string worldIdSubkeyName(const std::string& worldId) {
    // Upper-case digits are refused rather than lowered.
    const bool id = worldId.size() == 32 && worldId.find_first_not_of("0123456789abcdef") == std::string::npos;
    return id ? "world-id-" + worldId : std::string();
}

// The folder is looked up once, here; a later setConfigDirectory() does not move a store that
// exists.
RegistryStore::RegistryStore() : mDir(configDirectory()) {}

RegistryStore::RegistryStore(std::string dir) : mDir(std::move(dir)) {}

bool RegistryStore::subkey(const std::string& name, RegistryStore& out) const {
    if (!plainName(name)) {
        Korrin::logPrint(kTag, "refused sub-key name \"%s\"", name.c_str());
        return false;
    }
    // Only the paths are set. The folder is made by the first write(), which needs mParent to
    // check the folder above as well.
    out.mDir = pathOf(name);
    out.mParent = mDir;
    return true;
}

bool RegistryStore::write(const std::string& name, StoreValueType type, const std::string& payload) {
    if (!plainName(name)) {
        Korrin::logPrint(kTag, "refused value name \"%s\"", name.c_str());
        return false;
    }
    if (!makeFolder(mDir)) {
        Korrin::logPrint(kTag, "cannot make the folder %s", mDir.c_str());
        return false;
    }
    // makeFolder() accepts an existing folder whatever its mode, so the owner and the mode bits
    // are checked here before anything is written.
    if ((!mParent.empty() && !secureFolder(mParent)) || !secureFolder(mDir)) return false;
    // In the same folder as the value, so that the rename stays within one file system and
    // replaces the old file in one step.
    std::string temp = mDir + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0) {
        Korrin::logPrint(kTag, "cannot write %s: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);
    // The bytes are forced to disk before the rename, or a crash could leave the value's name on
    // an incomplete file.
    const bool written = writeAll(fd, encodeStoreValue(type, payload)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), pathOf(name).c_str()) != 0) {
        Korrin::logPrint(kTag, "cannot write %s: %s", name.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool RegistryStore::read(const std::string& name, StoreValueType type, std::string& payload) const {
    if (!plainName(name)) return false;
    // A FIFO or a device would block or feed the reader forever, and a link
    // could point anywhere: only a regular file is a value.
    const int fd = ::open(pathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ELOOP) Korrin::logPrint(kTag, "%s is a link; it reads as missing", name.c_str());
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Korrin::logPrint(kTag, "%s is no regular file; it reads as missing", name.c_str());
        ::close(fd);
        return false;
    }
    std::string bytes;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Checked after each block, so a huge file costs at most one buffer beyond the limit.
        if (bytes.size() > kMaxStoreFileBytes) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    StoreValueType found;
    std::string body;
    if (!ok || !decodeStoreValue(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), found, body)) {
        Korrin::logPrint(kTag, "%s reads as missing", name.c_str());
        return false;
    }
    // Another type counts as missing too, without a log line, and payload stays as it was.
    if (found != type) return false;
    payload.swap(body);
    return true;
}

bool RegistryStore::setString(const std::string& name, const std::string& text) {
    return write(name, StoreValueType::String, text);
}

bool RegistryStore::setNumber(const std::string& name, uint32_t value) {
    Korrin::ByteWriter out;
    out.u32le(value);
    return write(name, StoreValueType::Number, out.bytes());
}

bool RegistryStore::queryString(const std::string& name, std::string& out) const {
    return read(name, StoreValueType::String, out);
}

bool RegistryStore::queryNumber(const std::string& name, uint32_t& out) const {
    std::string payload;
    if (!read(name, StoreValueType::Number, payload)) return false;
    // decodeStoreValue() has refused a number whose payload is not 4 bytes long, so this read
    // cannot run short.
    Korrin::ByteReader in(payload.data(), payload.size());
    out = in.u32le();
    return true;
}

bool RegistryStore::flagOn(const std::string& name) const {
    uint32_t value = 0;
    // A missing or damaged value is off, and so is a number other than 1, such as 2.
    return queryNumber(name, value) && value == 1;
}

bool RegistryStore::remove(const std::string& name) {
    // A value that is already gone counts as removed; a refused name gives false without touching
    // the disk.
    return plainName(name) && (::unlink(pathOf(name).c_str()) == 0 || errno == ENOENT);
}

}  // namespace Platform
