#include "engine/script/plugin_loader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

using namespace Korrin;

namespace {

// Whether the process holds the library open (without opening it).
bool isOpen(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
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
        plugin.error = "stale";
        EXPECT_EQ(openScriptPlugin(c.path, plugin), c.expected);
        EXPECT_EQ(!plugin.error.empty(), c.errorGiven);
        const bool loaded = c.expected == PluginLoad::kLoaded;
        EXPECT_EQ(plugin.library != nullptr, loaded);
        EXPECT_EQ(plugin.scriptRun != nullptr, loaded);
        if (c.path && *c.path) EXPECT_EQ(isOpen(c.path), loaded);
        closeScriptPlugin(plugin.library);
        if (c.path && *c.path) EXPECT_FALSE(isOpen(c.path));
    }
}

TEST(PluginLoaderTest, SwitchedOffNothingIsOpened) {
    setScriptPluginsEnabled(false);
    OpenedPlugin plugin;
    const PluginLoad load = openScriptPlugin(KORRIN_BEHAVIOUR_PLUGIN, plugin);
    const bool openedAnyway = isOpen(KORRIN_BEHAVIOUR_PLUGIN);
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
    EXPECT_EQ(asked, KORRIN_BEHAVIOUR_PLUGIN);
    EXPECT_EQ(second, PluginLoad::kLoaded);
    closeScriptPlugin(allowed.library);
}

}  // namespace
