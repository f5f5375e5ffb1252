// client/contacts/contacts_file.h
// What the file importers share: reading a contacts file whole, telling a
// UTF-8 file from a GBK one and bringing its fields to GBK, and cutting its
// bytes into lines the way a text-mode line read with a fixed buffer does.
// Any thread; no state.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

struct ADDR_BOOK_ENTRY;

namespace ContactsFile {

// Files larger than this are refused rather than read into memory.
constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;

// Reads the whole file; false (one log line under `tag`) when it cannot be
// opened or read, is a folder, or exceeds `maxBytes`.
bool readWhole(const char* tag, const std::string& fileName, std::string& bytes,
               std::size_t maxBytes = kMaxFileBytes);

// Whether a contacts file is UTF-8 rather than GBK: it starts with the UTF-8
// byte-order mark, or all its bytes are well-formed UTF-8 and hold at least
// one character of three or more bytes (as Chinese text in UTF-8 does; GBK
// text almost never reads as such). A file of ASCII or of two-byte
// characters only reads the same either way, as GBK bytes. The mark, when
// present, is removed from `bytes`, so that it is no part of the first line.
bool detectUtf8(std::string& bytes);

// The record's name, e-mail and phone, read from a UTF-8 file, in GBK: a
// character GBK lacks, or a byte that is not UTF-8, becomes "?".
void recordToGbk(ADDR_BOOK_ENTRY& record);

// Calls `piece(begin, length)` for every line of `bytes` in order. Lines end
// in LF; a CR just before the end of a line is dropped; a last line without
// LF counts when it is not empty. A line longer than `maxPiece` bytes comes
// as several pieces of at most `maxPiece` bytes (an empty line as one empty
// piece). Each piece ends at its first NUL byte, as a C string would.
template <typename Piece>
void forEachLinePiece(const std::string& bytes, std::size_t maxPiece, Piece&& piece) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t start = 0;
    while (start < size) {
        const void* lf = std::memchr(data + start, '\n', size - start);
        const std::size_t end = lf ? static_cast<const char*>(lf) - data : size;
        std::size_t length = end - start;
        if (length > 0 && data[start + length - 1] == '\r') --length;
        std::size_t offset = 0;
        do {
            const std::size_t take = length - offset < maxPiece ? length - offset : maxPiece;
            const void* nul = std::memchr(data + start + offset, '\0', take);
            piece(data + start + offset, nul ? static_cast<const char*>(nul) - (data + start + offset) : take);
            offset += take;
        } while (offset < length);
        start = end + 1;
    }
}

}  // namespace ContactsFile
