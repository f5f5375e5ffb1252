/*
 * Checks the life and the log output of G_Messenger, a single object that getInstance creates when
 * there is none. Its public pointer members start null, and the tests fill them directly with
 * containers from new, which the messenger then owns. logOut prints the sizes of the lists that
 * exist, and the destructor frees what the members point to. Since the object outlives a test
 * body, the fixture deletes it after each test so that the next one starts empty.
 */
#include "engine/core/messenger.h"

#include "engine/entity/base_entity.h"
#include "engine/core/wrong_id.h"
#include "engine/physics/collision_manager.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <string>

using Korrin::G_ABaseCollisionReport;
using Korrin::G_BaseEntityTape;
using Korrin::G_Messenger;
using Korrin::Matrix4f;
using Korrin::Vector3f;
using TestSupport::CaptureStdout;

namespace {

// Tells whether the messenger deleted it through the base class.
class WatchedReport : public G_ABaseCollisionReport {
public:
    // The flag belongs to the test and must outlive the report, since the destructor writes
    // through it.
    explicit WatchedReport(bool* deleted) : mDeleted(deleted) {}
    ~WatchedReport() override { *mDeleted = true; }

private:
    bool* mDeleted;
};

class MessengerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Must come before the delete, because the destructor prints a line that would otherwise
        // reach the test output.
        CaptureStdout quiet;
        // A test may have deleted the messenger already. getInstance then makes a new one, so this
        // never deletes the same object twice.
        delete G_Messenger::getInstance();
    }
};

// These follow the log format of tag, colon, message and two line ends.
const std::string kStart = "G_Messenger: logOut start>>>>>>>>>>>>>>>>\n\n";
const std::string kEnd = "G_Messenger: logOut end>>>>>>>>>>>>>>>>\n\n";

}  // namespace

TEST_F(MessengerTest, StartsEmpty) {
    G_Messenger* m = G_Messenger::getInstance();
    EXPECT_EQ(G_Messenger::getInstance(), m);
    EXPECT_EQ(m->mNearestEntityId, WRONG_ID);
    EXPECT_EQ(m->mNearestPoint.x, 0.0f);
    EXPECT_EQ(m->mNearestPoint.z, 0.0f);
    // Converting to const void* lets members of different types share one loop. Null means that no
    // list was made, which logOut treats differently from an empty list.
    const void* pointers[] = {m->pickEntityIdIInterPointMap, m->collidedEntity, m->entityIdTapeMap,
                              m->sMovedMCEntity, m->pickableInSight, m->renderInSight,
                              m->physicsInSight, m->physicsOutSight, m->physicsMovableInSight,
                              m->physicsMovableOutSight, m->physicsCollidableInSight,
                              m->physicsCollidableOutSight, m->physicsMovableCollidableInSight,
                              m->physicsMovableCollisionOutSight, m->frustumableInSight,
                              m->frustumableOutSight, m->lightsInSight, m->collisionReport,
                              m->mViewMatrix, m->mEye, m->mCentre};
    for (const void* p : pointers) EXPECT_EQ(p, nullptr);
}

TEST_F(MessengerTest, LogOutOfAFreshMessengerHasThreeLines) {
    G_Messenger* m = G_Messenger::getInstance();
    CaptureStdout out;
    m->logOut();
    // The number is written out, not taken from WRONG_ID, so a change of that constant shows up
    // here.
    EXPECT_EQ(out.finish(), kStart + "mNearestEntityId: -9000000\n\n" + kEnd);
}

TEST_F(MessengerTest, LogOutCountsTheListsThatExistInOrder) {
    G_Messenger* m = G_Messenger::getInstance();
    // The members are filled in another order than the one expected below, which shows that logOut
    // follows its own fixed order. The numbers printed are sizes, not ids: {4, 5, 6} gives 3. An
    // empty list still prints its 0, while a null one is left out.
    m->mNearestEntityId = 42;
    m->lightsInSight = new std::list<int>{1};
    m->pickEntityIdIInterPointMap = new std::map<int, Vector3f>{{3, Vector3f(1, 2, 3)}};
    m->renderInSight = new std::list<int>{4, 5, 6};
    m->physicsMovableCollisionOutSight = new std::list<int>();
    m->entityIdTapeMap = new std::map<int, G_BaseEntityTape>{{7, G_BaseEntityTape()}};  // not listed
    CaptureStdout out;
    m->logOut();
    EXPECT_EQ(out.finish(), kStart + "mNearestEntityId: 42\n\n" + "pickEntityIdIInterPointMap: 1\n\n" +
                                "renderInSight: 3\n\n" + "physicsMovableCollisionOutSight: 0\n\n" +
                                "lightsInSight: 1\n\n" + kEnd);
}

TEST_F(MessengerTest, DestructorFreesEverythingAndANewOneStartsEmpty) {
    G_Messenger* m = G_Messenger::getInstance();
    bool reportDeleted = false;
    // From here on the messenger owns the report; the test keeps only the flag.
    m->collisionReport = new WatchedReport(&reportDeleted);
    m->pickEntityIdIInterPointMap = new std::map<int, Vector3f>{{1, Vector3f()}};
    m->collidedEntity = new std::list<int>{1, 2};
    m->entityIdTapeMap = new std::map<int, G_BaseEntityTape>{{1, G_BaseEntityTape()}};
    m->sMovedMCEntity = new std::list<int>{1};
    // Addresses of the members, so that one loop can fill them all. A list member missing here
    // stays null, and its release would go unchecked.
    std::list<int>** lists[] = {&m->pickableInSight, &m->renderInSight, &m->physicsInSight,
                                &m->physicsOutSight, &m->physicsMovableInSight,
                                &m->physicsMovableOutSight, &m->physicsCollidableInSight,
                                &m->physicsCollidableOutSight, &m->physicsMovableCollidableInSight,
                                &m->physicsMovableCollisionOutSight, &m->frustumableInSight,
                                &m->frustumableOutSight, &m->lightsInSight};
    for (std::list<int>** list : lists) *list = new std::list<int>{9};
    m->mViewMatrix = new Matrix4f();
    m->mEye = new Vector3f(1, 2, 3);
    m->mCentre = new Vector3f();
    m->mNearestEntityId = 5;
    {
        CaptureStdout out;
        // From here on m is dangling; the checks below use only the flag and a new instance.
        delete m;
        EXPECT_EQ(out.finish(), "G_Messenger: released\n\n");
    }
    // The sanitizer's leak check reports any container left behind.
    EXPECT_TRUE(reportDeleted);
    // The new object may get the address of the old one, so its members are checked and the
    // pointers are not compared. Each member read here was set to something else above.
    G_Messenger* fresh = G_Messenger::getInstance();
    EXPECT_EQ(fresh->renderInSight, nullptr);
    EXPECT_EQ(fresh->collisionReport, nullptr);
    EXPECT_EQ(fresh->mNearestEntityId, WRONG_ID);
}
