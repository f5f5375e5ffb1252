// The development server links the protocol library and no part of the game
// client: no engine, no client library and no GL provider, read from the
// dynamic sections of the built server and of the protocol library.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The DT_NEEDED names of a 64-bit ELF file; false when it cannot be read as one.
bool neededLibraries(const std::string& path, std::vector<std::string>* needed) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header) return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return false;
    auto section = [&](std::size_t index, Elf64_Shdr* out) {
        const std::size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (index >= header.e_shnum || at + sizeof(Elf64_Shdr) > bytes.size()) return false;
        std::memcpy(out, bytes.data() + at, sizeof *out);
        return out->sh_offset + out->sh_size <= bytes.size();
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic;
        Elf64_Shdr strings;
        if (!section(i, &dynamic)) return false;
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        if (!section(dynamic.sh_link, &strings)) return false;
        for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + dynamic.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
            const char* name = bytes.data() + strings.sh_offset + entry.d_un.d_val;
            needed->emplace_back(name, strnlen(name, strings.sh_size - entry.d_un.d_val));
        }
        return true;
    }
    return false;
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

TEST(DevServerLinksTest, TheServerAndTheProtocolLibraryNeedNoEngineClientOrGl) {
    for (const char* path : {ZORVO_DEV_SERVER, ZORVO_PROTOCOL_LIBRARY}) {
        SCOPED_TRACE(path);
        std::vector<std::string> needed;
        ASSERT_TRUE(neededLibraries(path, &needed));
        ASSERT_FALSE(needed.empty());
        for (const std::string& name : needed) {
            for (const char* forbidden : {"libGL.", "libGLX", "libOSMesa", "libKorrinProject", "libZorvoVidadUvarivEru"})
                EXPECT_FALSE(startsWith(name, forbidden)) << name;
        }
    }
    // The server does need the protocol library: the names read are the real ones.
    std::vector<std::string> server;
    ASSERT_TRUE(neededLibraries(ZORVO_DEV_SERVER, &server));
    bool protocol = false;
    for (const std::string& name : server) protocol = protocol || startsWith(name, "libzorvo_protocol");
    EXPECT_TRUE(protocol);
}

}  // namespace
