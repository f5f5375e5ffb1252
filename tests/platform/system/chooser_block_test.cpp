// The chooser's shared block: its answers and their limits.
#include "platform/system/chooser_block.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

using Platform::ChooserAnswer;

TEST(ChooserBlock, AnswersAreReadWithinTheBlock) {
    uint8_t block[Platform::kChooserBlockSize] = {};
    std::u16string path = u"kept";
    // A zeroed block means that no answer has been written yet.
    EXPECT_EQ(Platform::readChooserAnswer(block, sizeof block, path), ChooserAnswer::NotYet);

    Platform::writeChooserClosed(block);
    EXPECT_EQ(Platform::readChooserAnswer(block, sizeof block, path), ChooserAnswer::Closed);

    // The block has 130 two-byte units, one of them for the terminator, so a path of 129 units
    // fits and one of 130 is refused.
    const std::u16string longest(129, u'\u4e2d');
    ASSERT_TRUE(Platform::writeChooserPath(block, longest));
    EXPECT_EQ(Platform::readChooserAnswer(block, sizeof block, path), ChooserAnswer::Path);
    EXPECT_EQ(path, longest);
    EXPECT_FALSE(Platform::writeChooserPath(block, std::u16string(130, u'a')));
    EXPECT_FALSE(Platform::writeChooserPath(block, u""));

    // 130 units and no terminator: still being written.
    for (std::size_t i = 0; i < sizeof block; i += 2) {
        // Low byte first: each pair of bytes is one little-endian unit 'a'.
        block[i] = 'a';
        block[i + 1] = 0;
    }
    path = u"kept";
    EXPECT_EQ(Platform::readChooserAnswer(block, sizeof block, path), ChooserAnswer::NotYet);
    EXPECT_EQ(path, u"kept");
    // A short view of a block never reads past its size.
    EXPECT_EQ(Platform::readChooserAnswer(block, 7, path), ChooserAnswer::NotYet);
    EXPECT_EQ(Platform::readChooserAnswer(nullptr, 260, path), ChooserAnswer::NotYet);
}

TEST(ChooserBlock, TheProgramAndTheChooserShareItByName) {
    // The process id keeps two runs at the same time from opening each other's block.
    const std::string name = "/ZorvoChooserBlockTest." + std::to_string(getpid());
    Platform::ChooserBlock program;
    ASSERT_TRUE(program.create(name));
    Platform::ChooserBlock chooser;
    ASSERT_TRUE(chooser.open(name));
    // Written through one object and read through the other, so both must map the same memory and
    // not copies of it.
    ASSERT_TRUE(Platform::writeChooserPath(chooser.data(), u"/tmp/a.csv"));
    std::u16string path;
    EXPECT_EQ(Platform::readChooserAnswer(program.data(), Platform::kChooserBlockSize, path), ChooserAnswer::Path);
    EXPECT_EQ(path, u"/tmp/a.csv");
    // Creating again zeroes it.
    Platform::ChooserBlock again;
    // The first object sees the cleared answer through its old mapping, so a second create()
    // reuses the block of that name instead of putting a new one in its place.
    ASSERT_TRUE(again.create(name));
    EXPECT_EQ(Platform::readChooserAnswer(program.data(), Platform::kChooserBlockSize, path), ChooserAnswer::NotYet);
    Platform::ChooserBlock::unlink(name);
    Platform::ChooserBlock gone;
    // The name is gone after unlink, although three objects opened under it are still alive.
    EXPECT_FALSE(gone.open(name));
    EXPECT_FALSE(gone.open("no-slash"));
    EXPECT_NE(Platform::chooserBlockName(), "/MyFileMappingObject." + std::to_string(getuid()));
}
