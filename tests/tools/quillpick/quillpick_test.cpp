// The chooser program: the answer it writes into the client's block with and
// without a file selection on PATH.
#include "platform/system/chooser_block.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Runs Quillpick with the block's name and PATH set to `path` only.
int runQuillpick(const std::string& blockName, const std::string& path) {
    const std::string command = "env -i PATH='" + path + "' ZORVO_CHOOSER_BLOCK='" + blockName + "' '" +
                                QUILLPICK_PROGRAM + "' 2>/dev/null";
    return std::system(command.c_str());
}

}  // namespace

TEST(Quillpick, AnswersInTheBlock) {
    TestSupport::TempDir temp;
    const std::string name = "/ZorvoQuillpickTest." + std::to_string(getpid());
    const std::string zenity = temp.write("bin/zenity", "#!/bin/sh\nprintf '%s\\n' '/home/u/\xe9\x80\x9a\xe8\xae\xaf.csv'\n");
    ASSERT_EQ(::chmod(zenity.c_str(), 0755), 0);
    const std::string cancelling = temp.write("cancel/zenity", "#!/bin/sh\nexit 1\n");
    ASSERT_EQ(::chmod(cancelling.c_str(), 0755), 0);
    const struct {
        const char* name;
        std::string path;
        Platform::ChooserAnswer answer;
        std::u16string chosen;
    } cases[] = {
        {"not installed", temp.file("empty") + ":/bin:/usr/bin", Platform::ChooserAnswer::Closed, u""},
        {"chosen", temp.file("bin") + ":/bin:/usr/bin", Platform::ChooserAnswer::Path, u"/home/u/\u901a\u8baf.csv"},
        {"cancelled", temp.file("cancel") + ":/bin:/usr/bin", Platform::ChooserAnswer::Closed, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ChooserBlock block;
        ASSERT_TRUE(block.create(name));
        EXPECT_EQ(runQuillpick(name, c.path), 0);
        std::u16string chosen;
        EXPECT_EQ(Platform::readChooserAnswer(block.data(), Platform::kChooserBlockSize, chosen), c.answer);
        EXPECT_EQ(chosen, c.chosen);
    }
    Platform::ChooserBlock::unlink(name);
    // Without the block it ends with an error.
    EXPECT_NE(runQuillpick(name, "/bin:/usr/bin"), 0);
}
