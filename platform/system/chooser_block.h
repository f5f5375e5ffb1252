// platform/system/chooser_block.h
// The 260-byte shared block through which the outside file chooser answers
// the program: all zero while it has no answer, the UTF-16 unit 1 first when
// it was closed without a choice, else the chosen path as zero-terminated
// UTF-16 (native byte order, at most 129 units). The program creates and
// zeroes it, the chooser opens it by the name it finds in its environment.
// Its name differs from the single-instance shared word's.
// Any thread; one block object per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

constexpr std::size_t kChooserBlockSize = 260;
constexpr const char* kChooserBlockEnv = "ZORVO_CHOOSER_BLOCK";

// "/ZorvoChooserBlock.<uid>", or the name set in kChooserBlockEnv ("/" and no
// other slash).
std::string chooserBlockName();

class ChooserBlock {
public:
    ChooserBlock() = default;
    ~ChooserBlock();
    ChooserBlock(const ChooserBlock&) = delete;
    ChooserBlock& operator=(const ChooserBlock&) = delete;

    // The program's side: creates the block (or takes the existing one) and
    // zeroes it. The chooser's side: maps an existing block. False with a
    // log line on failure.
    bool create(const std::string& name);
    bool open(const std::string& name);
    void close();
    bool isOpen() const { return mData != nullptr; }
    uint8_t* data() { return mData; }
    const uint8_t* data() const { return mData; }

    // Removes the name; mappings made before stay valid.
    static void unlink(const std::string& name);

private:
    bool map(const std::string& name, bool create);
    uint8_t* mData = nullptr;
};

enum class ChooserAnswer { NotYet, Closed, Path };

// Reads at most 130 UTF-16 units of the block: Closed for a first unit 1,
// Path (into `path`) for a non-empty text ended by a zero unit, NotYet for
// an empty block or one whose text has no terminator yet.
ChooserAnswer readChooserAnswer(const uint8_t* block, std::size_t size, std::u16string& path);
// The chooser's answers. A path of 130 units or more does not fit: false.
bool writeChooserPath(uint8_t* block, const std::u16string& path);
void writeChooserClosed(uint8_t* block);

}  // namespace Platform
