// The chooser program: the answer it writes into the client's block with and
// without a file selection on PATH.
#include "platform/system/chooser_block.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Runs Quillpick with the block's name, PATH set to `path` and no other
// environment than `extraEnv` ("NAME=value ..."); what it writes on standard
// error goes to `errors` when one is given.
int runQuillpick(const std::string& blockName, const std::string& path, const std::string& extraEnv = "",
                 const std::string& errors = "/dev/null") {
    const std::string command = "env -i PATH='" + path + "' ZORVO_CHOOSER_BLOCK='" + blockName + "' " + extraEnv +
                                " '" + QUILLPICK_PROGRAM + "' 2>'" + errors + "'";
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
        {"not installed", temp.file("empty"), Platform::ChooserAnswer::Closed, u""},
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

// When no file selection could be shown the player sees nothing happen, so
// the chooser says why in one line; a selection the player closed, or a
// file chosen, says nothing.
TEST(Quillpick, SaysInOneLineWhyNoFileSelectionWasShown) {
    TestSupport::TempDir temp;
    const std::string name = "/ZorvoQuillpickWhyTest." + std::to_string(getpid());
    const auto standIn = [&](const std::string& folder, const std::string& script, mode_t mode) {
        const std::string file = temp.write(folder + "/zenity", "#!/bin/sh\n" + script + "\n");
        EXPECT_EQ(::chmod(file.c_str(), mode), 0);
        return temp.file(folder);
    };
    const struct {
        const char* name;
        std::string path;
        const char* env;
        const char* line;  // empty: nothing written
    } cases[] = {
        {"not installed", temp.file("empty"), "DISPLAY=:0", "zenity is not installed (apt-get install zenity)"},
        {"killed", standIn("killed", "kill -9 $$", 0755), "DISPLAY=:0", "was ended by signal 9"},
        {"failed", standIn("failed", "exit 255", 0755), "DISPLAY=:0", "failed with status 255"},
        {"no display", standIn("closed", "exit 1", 0755), "", "no display to show it on (DISPLAY is not set)"},
        {"closed by the player", temp.file("closed"), "DISPLAY=:0", ""},
        {"closed on Wayland", temp.file("closed"), "WAYLAND_DISPLAY=wayland-0", ""},
        {"chosen", standIn("chosen", "echo /home/u/a.csv", 0755), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ChooserBlock block;
        ASSERT_TRUE(block.create(name));
        const std::string errors = temp.file(std::string("errors-") + c.name);
        // Only the stand-in's folder: the machine may have a zenity of its own.
        EXPECT_EQ(runQuillpick(name, c.path, c.env, errors), 0);
        const std::string said = TestSupport::readFileBytes(errors);
        if (c.line[0] == 0) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.rfind("Quillpick: ", 0), 0u) << said;
            EXPECT_NE(said.find(c.line), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
    Platform::ChooserBlock::unlink(name);
}
