// Requests the fuzzing of the service found mishandled, as they came: each
// is answered by the service in this process, on the demo world, and the
// world keeps its rules afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/commands.h"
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
        // Created at level 1, which the level table says no experience is at.
        {"a new account's level", kCmdRegisterAccount, false, field("newcomer", 150) + field("c1f0a2", 150)},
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

}  // namespace
