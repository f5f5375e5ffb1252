// Requests the fuzzing of the service found mishandled, as they came: each
// is answered by the service in this process, on the demo world, and the
// world keeps its rules afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/server_request_bodies.h"
#include "fuzz/server_world_checks.h"
#include "protocol/commands.h"
#include "protocol/password_cipher.h"
#include "protocol/statuses.h"
#include "server/handlers/handler.h"
#include "server/storage/database.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"
#include "tests/support/reply_writer.h"
#include "tests/support/signed_request.h"
#include "tests/support/world_rules.h"

namespace {

struct Found {
    const char* what;
    uint32_t command;
    bool keyed;
    std::string body;  // behind the session key of a keyed command
};

std::vector<Found> found() {
    using TestSupport::field;
    return {
        // Created at the level the table gives no experience.
        {"a new account's level", kCmdRegisterAccount, false, field("newcomer", 150) +
                                                                  field(DevServer::cipherOf("pw1234", Korrin::kLoginKeyText), 150)},
    };
}

class FoundRequests : public ServerTest::ServiceTest {};

TEST_F(FoundRequests, LeaveTheWorldKeepingItsRules) {
    ServerTest::RawClient me = as(DemoCatalog::kPlayerId);
    DevServer::Database world;
    ASSERT_TRUE(world.open(dir.file("world.sqlite"))) << world.error();
    ASSERT_EQ(TestSupport::firstWorldBreak(world), "");
    for (const Found& f : found()) {
        SCOPED_TRACE(f.what);
        TestSupport::HandMadeParam request(f.command, f.body, f.keyed);
        EXPECT_TRUE(answer(me, request).answered);
        EXPECT_EQ(TestSupport::firstWorldBreak(world), "") << lines.back();
    }
}

// Commands whose handlers read their whole body, cut anywhere short of its
// end: the fields past the cut would read as zeros (a statue 0, an empty
// name or search key, a present's default text), so the service refuses
// the request as undecodable and keeps nothing of it, also where the
// handler stored what it read before the cut (contacts, invitations).
TEST_F(FoundRequests, ACutShortBodyIsRefused) {
    startClock();
    ServerFuzz::WorldFileData data;
    ASSERT_TRUE(data.open(dir.file("world.sqlite")));
    ServerTest::RawClient me = as(DemoCatalog::kPlayerId);
    const ServerFuzz::Actor actor;
    for (uint32_t command : {1007u, 2027u, 4006u, 5001u, 5015u, 5017u, 5020u, 5021u, 6003u, 7003u, 7004u, 7020u, 7021u}) {
        const DevServer::HandlerEntry* entry = DevServer::findHandler(command);
        ASSERT_NE(entry, nullptr) << command;
        const std::string body = ServerFuzz::goodBody(command, entry->keyed, actor);
        ASSERT_FALSE(body.empty()) << command;
        const std::string before = data.take();
        for (std::size_t cut = 0; cut < body.size(); ++cut) {
            TestSupport::HandMadeParam request(command, body.substr(0, cut), entry->keyed);
            EXPECT_EQ(answer(me, request).errorCode, static_cast<uint32_t>(kStatusNotSupported))
                << "command " << command << " cut to " << cut << " of " << body.size() << " bytes: " << lines.back();
        }
        EXPECT_EQ(ServerFuzz::WorldDump::firstDifference(before, data.take()), "") << "command " << command;
    }
}

}  // namespace
