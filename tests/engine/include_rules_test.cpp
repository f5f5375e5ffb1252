/*
 * Checks the include scanner in two ways: on the real source tree, which must show no broken layer
 * rule beyond a fixed list of known ones, and on tiny trees written to a temporary directory for
 * one scan each. A tiny tree holds only the files a test names, so an included header is often
 * absent and must be judged by the path in the include. Where a rule follows includes through
 * other headers, the test writes those headers too. Expected results are compared as whole report
 * lines, so a change to the wording of a rule or to the line format shows up here.
 */
#include "tests/engine/include_rules.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Puts each report on its own line for a failure message; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// A small tree: a file under `path` with `body`, beside a clean engine file.
std::vector<std::string> violationsOf(const std::vector<std::pair<std::string, std::string>>& files) {
    // Has to stay in scope until the scan is done. The reports come back by value, so they do not
    // depend on the files once this function returns.
    TestSupport::TempDir dir;
    // Paths are relative to the root of the tree, since the leading folder, such as engine/ or
    // server/, decides which rules apply. Two entries with the same path would leave only the
    // later body, because opening the stream truncates the file.
    for (const auto& [path, body] : files) {
        const std::filesystem::path full = std::filesystem::path(dir.path()) / path;
        // An ofstream creates a missing file but not a missing folder. Without this, a path such
        // as engine/gui/widget/a.cpp would write nothing, with no error, and the scan would not
        // see the file.
        std::filesystem::create_directories(full.parent_path());
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the scan reads it.
        std::ofstream(full) << body;
    }
    return IncludeRules::findViolations(dir.path());
}

// System calls that landed in game and program code before this rule; each
// is to move behind a platform/ function, and then leaves this list. Nothing
// may be added to it.
const std::vector<std::string> kWaitingToMove = {
    "app/ui/check_log.cpp: <sys/syscall.h> (system header outside platform/)",
    "app/ui/check_log.cpp: <unistd.h> (system header outside platform/)",
    "client/game/game_file.cpp: <sys/stat.h> (system header outside platform/)",
    "client/game/game_file.cpp: <unistd.h> (system header outside platform/)",
    "client/contacts/contacts_file.cpp: <sys/stat.h> (system header outside platform/)",
    "client/contacts/vcard_contacts_importer.cpp: <dirent.h> (system header outside platform/)",
    "client/contacts/vcard_contacts_importer.cpp: <sys/stat.h> (system header outside platform/)",
    "client/net/farm_protocol.cpp: <arpa/inet.h> (system header outside platform/)",
    "client/net/farm_protocol.cpp: <netdb.h> (system header outside platform/)",
    "client/net/farm_protocol.cpp: <sys/socket.h> (system header outside platform/)",
    "client/net/farm_protocol.h: <netinet/in.h> (system header outside platform/)",
    "client/net/request_workers.h: <netinet/in.h> (system header outside platform/)",
    "client/net/socket_client.h: <netinet/in.h> (system header outside platform/)",
};

TEST(IncludeRulesTest, TheTreeKeepsItsLayers) {
    // KORRIN_SOURCE_DIR must name the root of the source tree: the reported paths start there, and
    // the entries of kWaitingToMove are written the same way.
    std::vector<std::string> found = IncludeRules::findViolations(KORRIN_SOURCE_DIR);
    // Entries are matched as whole lines: file, include and rule together. If a listed file gains
    // another system header, say client/net/socket_client.h with <netdb.h>, the new line is not in
    // the list and the test fails.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const std::string& v) {
                                   return std::find(kWaitingToMove.begin(), kWaitingToMove.end(), v) !=
                                          kWaitingToMove.end();
                               }),
                found.end());
    // What is left is printed in full, so one run shows all the new broken includes and not just
    // the first.
    EXPECT_TRUE(found.empty()) << joined(found);
}

// Every case is scanned in a tree of its own that holds a single file, so the headers it includes
// are not there. The verdict must come from the path of the including file and the text of the
// include alone.
TEST(IncludeRulesTest, EachForbiddenIncludeIsFoundAndAllowedOnesAreNot) {
    struct Case {
        const char* path;
        const char* body;
        const char* expected;  // empty: allowed
    };
    // The engine/asset/a.h case has blanks before and after the #, which the preprocessor allows;
    // the report must still show the plain header name. Quotes or angle brackets are kept in the
    // report as written.
    const Case cases[] = {
        {"engine/core/a.cpp", "#include \"client/game/x.h\"\n",
         "engine/core/a.cpp: \"client/game/x.h\" (engine includes the game or the program)"},
        {"engine/asset/a.h", "  #  include \"app/frame.h\"\n",
         "engine/asset/a.h: \"app/frame.h\" (engine includes the game or the program)"},
        {"engine/gui/widget/a.cpp", "#include \"engine/render/camera.h\"\n",
         "engine/gui/widget/a.cpp: \"engine/render/camera.h\" (widget toolkit includes the 3D side)"},
        {"engine/gui/a.cpp", "#include \"engine/script/script.h\"\n",
         "engine/gui/a.cpp: \"engine/script/script.h\" (widget toolkit includes the 3D side)"},
        {"engine/scene/a.cpp", "#include <dlfcn.h>\n",
         "engine/scene/a.cpp: <dlfcn.h> (system header outside platform/)"},
        {"client/net/a.cpp", "#include <sys/socket.h>\n",
         "client/net/a.cpp: <sys/socket.h> (system header outside platform/)"},
        {"app/a.cpp", "#include <X11/Xlib.h>\n", "app/a.cpp: <X11/Xlib.h> (system header outside platform/)"},
        {"client/ui/a.cpp", "#include \"app/main_window.h\"\n",
         "client/ui/a.cpp: \"app/main_window.h\" (game includes the program)"},
        {"client/game/a.cpp", "#include \"client/ui/farm_ui.h\"\n",
         "client/game/a.cpp: \"client/ui/farm_ui.h\" (farm state includes the interface)"},
        {"tools/demo_data/a.cpp", "#include \"tests/support/pack_writer.h\"\n",
         "tools/demo_data/a.cpp: \"tests/support/pack_writer.h\" (only tests, benchmarks and fuzzers include "
         "tests/)"},
        {"server/world/a.h", "#include \"tests/support/farm_server.h\"\n",
         "server/world/a.h: \"tests/support/farm_server.h\" (only tests, benchmarks and fuzzers include tests/)"},
        {"client/net/a.cpp", "#include \"tests/client/net/scripted_farm.h\"\n",
         "client/net/a.cpp: \"tests/client/net/scripted_farm.h\" (only tests, benchmarks and fuzzers include "
         "tests/)"},
        {"protocol/a.h", "#include \"client/game/bag.h\"\n",
         "protocol/a.h: \"client/game/bag.h\" (protocol/ includes one of its users)"},
        {"protocol/a.h", "#include \"server/world/demo_catalog.h\"\n",
         "protocol/a.h: \"server/world/demo_catalog.h\" (protocol/ includes one of its users)"},
        {"protocol/a.h", "#include \"engine/core/gl_state.h\"\n",
         "protocol/a.h: \"engine/core/gl_state.h\" (protocol/ includes one of its users)"},
        {"protocol/a.h", "#include \"app/frame.h\"\n", "protocol/a.h: \"app/frame.h\" (protocol/ includes one of its users)"},
        // The platform layer logs through protocol/, so protocol/ stands below it.
        {"protocol/log.cpp", "#include \"platform/text/gbk_text.h\"\n",
         "protocol/log.cpp: \"platform/text/gbk_text.h\" (protocol/ includes one of its users)"},
        {"platform/system/a.cpp", "#include \"engine/core/log.h\"\n",
         "platform/system/a.cpp: \"engine/core/log.h\" (platform/ includes a layer above it)"},
        {"platform/window/a.h", "#include \"app/frame.h\"\n",
         "platform/window/a.h: \"app/frame.h\" (platform/ includes a layer above it)"},
        {"platform/net/a.cpp", "#include \"client/net/farm_protocol.h\"\n",
         "platform/net/a.cpp: \"client/net/farm_protocol.h\" (platform/ includes a layer above it)"},
        // Allowed: system headers in platform/, GL in the engine, the toolkit on the core.
        {"platform/net/a.cpp", "#include <sys/socket.h>\n#include <unistd.h>\n", ""},
        {"platform/window/a.cpp", "#include <X11/Xlib.h>\n#include <GL/glx.h>\n", ""},
        {"platform/system/a.cpp", "#include \"protocol/log.h\"\n#include \"platform/path.h\"\n", ""},
        {"engine/gui/a.cpp", "#include <GL/gl.h>\n#include \"engine/core/log.h\"\n#include <vector>\n", ""},
        {"engine/render/a.cpp", "#include \"engine/scene/scene_manager.h\"\n", ""},
        {"client/game/a.cpp", "#include \"engine/core/pools.h\"\n", ""},
        {"client/ui/a.cpp", "#include \"client/game/bag.h\"\n", ""},
        {"protocol/a.h", "#include <cstdint>\n#include \"protocol/goods_types.h\"\n", ""},
        {"server/a.cpp", "#include \"protocol/commands.h\"\n", ""},
        {"engine/core/a.cpp", "// #include \"client/x.h\" in a comment is no include\n", ""},
        // Allowed: tests, benchmarks and fuzzers on the tests' support.
        {"tests/client/a.cpp", "#include \"tests/support/temp_dir.h\"\n", ""},
        {"bench/a.cpp", "#include \"tests/support/offscreen_gl.h\"\n", ""},
        {"fuzz/a.cpp", "#include \"tests/support/file_bytes.h\"\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Several cases share a path, such as protocol/a.h, so a common tree would let a later
        // body replace an earlier one.
        const std::vector<std::string> found = violationsOf({{c.path, c.body}});
        // The first character tells the two kinds apart, as an empty string begins with its
        // terminating zero. For a forbidden include the whole list is compared, so a second report
        // for the same include fails just as a missing one does.
        if (*c.expected)
            EXPECT_EQ(found, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(found.empty()) << joined(found);
    }
}

// Builds chains of headers under a server file and checks which header the report names: the first
// forbidden one met on the way, charged to the file where the chain starts.
TEST(IncludeRulesTest, TheServerReachesNothingOfTheClientTheEngineOrTheProgram) {
    const std::pair<std::string, std::string> glState = {"engine/core/gl_state.h", "#pragma once\n#include <GL/gl.h>\n"};
    // Together with gl_state.h this makes a chain of two engine headers, needed to show that the
    // report stops at the first.
    const std::pair<std::string, std::string> leaking = {"engine/core/frame.h",
                                                         "#pragma once\n#include \"engine/core/gl_state.h\"\n"};
    // This header and the next are ones the server may use; neither includes anything beyond the
    // standard library.
    const std::pair<std::string, std::string> reader = {"protocol/byte_reader.h", "#pragma once\n#include <cstdint>\n"};
    const std::pair<std::string, std::string> gbk = {"platform/text/gbk_text.h", "#pragma once\n#include <string>\n"};
    // Breaks the rule on its own account and also passes the engine on to whatever includes it.
    const std::pair<std::string, std::string> serverHeader = {"server/protocol/a.h",
                                                              "#pragma once\n#include \"engine/core/frame.h\"\n"};
    const char* const rule = " (server includes the client, the engine or the program)";

    // Both headers are written as files, so the scanner can look inside them and must still find
    // nothing to report.
    EXPECT_TRUE(violationsOf({reader, gbk,
                              {"server/a.cpp", "#include \"protocol/byte_reader.h\"\n#include \"platform/text/gbk_text.h\"\n"}})
                    .empty());
    // The game may draw and may stand on the engine.
    EXPECT_TRUE(violationsOf({glState, leaking, {"client/game/a.cpp", "#include \"engine/core/frame.h\"\n"}}).empty());
    struct Case {
        const char* body;
        const char* expected;
    };
    // The client and app headers named here are not in the tree, so those two cases are decided by
    // path alone. The last two pass through one header before they meet engine/core/frame.h, and
    // gl_state.h behind it must not add a second line.
    const Case cases[] = {
        {"#include \"engine/core/gl_state.h\"\n", "\"engine/core/gl_state.h\""},
        {"#include \"client/net/farm_request.h\"\n", "\"client/net/farm_request.h\""},
        {"#include \"app/frame.h\"\n", "\"app/frame.h\""},
        // Through the server's own header: the engine header it names, not
        // the ones behind that.
        {"#include \"server/protocol/a.h\"\n", "\"engine/core/frame.h\""},
        // Through a platform header that stands on the engine.
        {"#include \"platform/b.h\"\n", "\"engine/core/frame.h\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The helper headers are written for every case, used or not. Those that include the
        // engine can get lines of their own, so the step below keeps only lines that start with
        // the 13 characters of "server/a.cpp:".
        std::vector<std::string> found = violationsOf(
            {glState, leaking, serverHeader, {"platform/b.h", "#include \"engine/core/frame.h\"\n"}, {"server/a.cpp", c.body}});
        // The server header's own include is reported too; only a.cpp's are asked about here.
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const std::string& v) { return v.compare(0, 13, "server/a.cpp:") != 0; }),
                    found.end());
        // For the chain through server/protocol/a.h, the line names server/a.cpp and
        // engine/core/frame.h, but not the header between them.
        EXPECT_EQ(found, std::vector<std::string>{std::string("server/a.cpp: ") + c.expected + rule});
    }
}

// The mark is a comment inside the header, so this rule cannot be decided from paths alone; each
// tree below therefore contains the marked file.
TEST(IncludeRulesTest, AnInternalEngineHeaderIsNotReachableFromTheGameOrTheProgram) {
    const std::pair<std::string, std::string> internal = {
        "engine/scene/reading.h", "// Internal to the engine library.\n#pragma once\n"};
    // Not marked itself, but including it is enough to reach the marked header. The last check
    // expects one line, naming app/a.cpp and reading.h; decoder.h gets none, as it belongs to the
    // engine.
    const std::pair<std::string, std::string> publicHeader = {
        "engine/scene/decoder.h", "#pragma once\n#include \"engine/scene/reading.h\"\n"};
    // Lives under engine/, where the marked header may be included.
    const std::pair<std::string, std::string> engineUser = {
        "engine/scene/decoder.cpp", "#include \"engine/scene/reading.h\"\n"};

    EXPECT_TRUE(violationsOf({internal, engineUser}).empty());
    EXPECT_EQ(violationsOf({internal, {"client/game/a.cpp", "#include \"engine/scene/reading.h\"\n"}}),
              std::vector<std::string>{"client/game/a.cpp: \"engine/scene/reading.h\" (internal engine header "
                                       "reached from outside the engine)"});
    // Through a public header that leaks it.
    EXPECT_EQ(violationsOf({internal, publicHeader, {"app/a.cpp", "#include \"engine/scene/decoder.h\"\n"}}),
              std::vector<std::string>{
                  "app/a.cpp: \"engine/scene/reading.h\" (internal engine header reached from outside the engine)"});
}

}  // namespace
