/*
 * Checks what opening a script plug-in reports and which libraries the process holds afterwards.
 * The tests open through openScriptPlugin, ask the dynamic loader with isOpen, and close what was
 * loaded so that the next check starts with the library absent. The on/off switch and the gate are
 * process-wide, so a test that sets one has to put it back for the tests that follow.
 */
#include "engine/script/plugin_loader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

using namespace Korrin;

namespace {

// Whether the process holds the library open (without opening it).
bool isOpen(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    // RTLD_NOLOAD finds a library that is already loaded but still adds a reference. Without this
    // close, the probe itself would keep the library open and later checks would fail.
    dlclose(handle);
    return true;
}

TEST(PluginLoaderTest, EachOutcomeLeavesOpenOnlyALoadedPlugin) {
    struct Case {
        const char* path;
        PluginLoad expected;
        bool errorGiven;
    };
    const Case cases[] = {
        {KORRIN_BEHAVIOUR_PLUGIN, PluginLoad::kLoaded, false},
        {KORRIN_NO_ENTRY_PLUGIN, PluginLoad::kNoEntry, false},
        {"/nonexistent/libnothing.so", PluginLoad::kNotOpened, true},
        {"", PluginLoad::kNoName, false},
        {nullptr, PluginLoad::kNoName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        OpenedPlugin plugin;
        // The old text shows that each call resets the error: of the five cases, only the path
        // that cannot be opened ends with a message.
        plugin.error = "stale";
        EXPECT_EQ(openScriptPlugin(c.path, plugin), c.expected);
        EXPECT_EQ(!plugin.error.empty(), c.errorGiven);
        const bool loaded = c.expected == PluginLoad::kLoaded;
        EXPECT_EQ(plugin.library != nullptr, loaded);
        EXPECT_EQ(plugin.scriptRun != nullptr, loaded);
        // Null and empty names are skipped because dlopen takes a null name to mean the main
        // program, which is open.
        if (c.path && *c.path) EXPECT_EQ(isOpen(c.path), loaded);
        // Runs for the failed cases too, where library is null, so closing null has to be
        // accepted.
        closeScriptPlugin(plugin.library);
        if (c.path && *c.path) EXPECT_FALSE(isOpen(c.path));
    }
}

TEST(PluginLoaderTest, SwitchedOffNothingIsOpened) {
    setScriptPluginsEnabled(false);
    OpenedPlugin plugin;
    const PluginLoad load = openScriptPlugin(KORRIN_BEHAVIOUR_PLUGIN, plugin);
    const bool openedAnyway = isOpen(KORRIN_BEHAVIOUR_PLUGIN);
    // Switched back on before the checks, and before G_Script below loads the same plug-in.
    setScriptPluginsEnabled(true);
    EXPECT_EQ(load, PluginLoad::kNotOpened);
    EXPECT_EQ(plugin.library, nullptr);
    EXPECT_FALSE(plugin.error.empty());
    EXPECT_FALSE(openedAnyway);

    G_Script script;
    EXPECT_TRUE(script.loadLibrary(KORRIN_BEHAVIOUR_PLUGIN));  // on again
    EXPECT_NE(script.mScriptRun, nullptr);
    closeScriptPlugin(script.mLibrary);
}

// The program's gate is asked before anything is opened; a refusal opens
// nothing, and what it lets through loads as before.
TEST(PluginLoaderTest, AGateDecidesBeforeAnythingIsOpened) {
    // Static because the gate is a lambda without captures, which can still reach static locals.
    static std::string asked;
    static bool allow = false;
    setScriptPluginGate([](const char* path) {
        asked = path;
        return allow;
    });
    OpenedPlugin refused;
    const PluginLoad load = openScriptPlugin(KORRIN_BEHAVIOUR_PLUGIN, refused);
    const bool openedAnyway = isOpen(KORRIN_BEHAVIOUR_PLUGIN);
    allow = true;
    OpenedPlugin allowed;
    const PluginLoad second = openScriptPlugin(KORRIN_BEHAVIOUR_PLUGIN, allowed);
    setScriptPluginGate(nullptr);
    EXPECT_EQ(load, PluginLoad::kNotOpened);
    EXPECT_EQ(refused.library, nullptr);
    EXPECT_FALSE(openedAnyway);
    // The gate receives the resolved path, so this equality needs the plug-in macro to be an
    // absolute path free of links.
    EXPECT_EQ(asked, KORRIN_BEHAVIOUR_PLUGIN);
    EXPECT_EQ(second, PluginLoad::kLoaded);
    closeScriptPlugin(allowed.library);
}

// The gate and the loader look at one file: a name is resolved once, the
// gate is asked about the resolved path and that path is what opens. A name
// that names no file is refused before the gate is asked.
TEST(PluginLoaderTest, TheGateIsAskedAboutTheVeryFileThatOpens) {
    static std::vector<std::string> asked;
    // The static list outlives the test body and would keep entries if the test were repeated in
    // one process.
    asked.clear();
    setScriptPluginGate([](const char* path) {
        asked.push_back(path);
        return true;
    });
    TestSupport::TempDir dir;
    const std::string link = dir.file("linked.so");
    ASSERT_EQ(symlink(KORRIN_BEHAVIOUR_PLUGIN, link.c_str()), 0);
    // With a null buffer realpath allocates the result, which is freed once copied.
    char* real = realpath(KORRIN_BEHAVIOUR_PLUGIN, nullptr);
    ASSERT_NE(real, nullptr);
    const std::string resolved = real;
    free(real);

    OpenedPlugin plugin;
    EXPECT_EQ(openScriptPlugin(link.c_str(), plugin), PluginLoad::kLoaded);
    ASSERT_EQ(asked, std::vector<std::string>({resolved}));
    Dl_info info{};
    // dladdr names the file that holds the entry point, so this checks the path that was really
    // opened and not the link's.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(plugin.scriptRun), &info), 0);
    EXPECT_EQ(std::string(info.dli_fname), resolved);
    closeScriptPlugin(plugin.library);

    asked.clear();
    // A missing file, a bare name that dlopen would look up in its search path, and a path through
    // a missing directory.
    for (const std::string& missing : {dir.file("missing.so"), std::string("libzorvo-absent.so"), dir.file("a/../b.so")}) {
        SCOPED_TRACE(missing);
        OpenedPlugin none;
        EXPECT_EQ(openScriptPlugin(missing.c_str(), none), PluginLoad::kNotOpened);
        EXPECT_EQ(none.library, nullptr);
        EXPECT_FALSE(none.error.empty());
    }
    setScriptPluginGate(nullptr);
    // The streamed part is evaluated only on failure, when the list has a first element.
    EXPECT_TRUE(asked.empty()) << asked.front();
}

}  // namespace
