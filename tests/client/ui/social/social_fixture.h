// The friend strip's test bench: the interface with the upper HUD, the
// strip, the tool bars, toasts, loading effect, dialogs and signal icons,
// stand-ins for two views of panels built elsewhere, the reply side and
// the finished-request dispatcher over the loopback server, which serves
// pages of the friend and know-me lists from the counts the test sets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"

class NetUIControl;

namespace SocialTest {

// The player's own user id (the session's).
constexpr uint64_t kMyId = 1;
// The friend at list index i has user id kFirstFriendId + i.
constexpr uint64_t kFirstFriendId = 100;

// The n-th friend of a list as the server sends it: level 10 + n,
// experience 20 + n, money 300 + n, statue 2, mark flags n % 8 (steal 1,
// cure 2, hurry 4), nickname "f<n>".
std::string friendRecord(int n);
uint64_t friendId(int n);
// The request's page and page size (words after the session key).
uint32_t requestedPage(const std::string& body);
uint32_t requestedSize(const std::string& body);

using TestSupport::be32;
using TestSupport::be64;

class SocialFixture : public TestSupport::UiNetFixture {
protected:
    explicit SocialFixture(bool withGL = false) : UiNetFixture(withGL) {}
    void SetUp() override;
    void TearDown() override;

    // Frames (events, then the dispatcher, under the engine lock) until
    // `done` holds.
    bool framesUntil(const std::function<bool()>& done);
    // Clicks the view and lets the reply it asks for be shown.
    bool clickAndWaitForReply(Korrin::G_View* target, int act);
    // Frames until a reply with record `act` has been applied.
    bool framesUntilReply(int act);
    // Nothing was queued since the server had received `before` requests:
    // a trough request queued now as a probe (the strip never asks for
    // troughs) is the next one the server sees, as the worker sends in
    // queue order.
    bool nothingSentSince(std::size_t before);
    // Changes state the reply side also reads, under the engine lock.
    void locked(const std::function<void()>& change);
    // The requests of `command` received after the first `before`.
    std::vector<TestSupport::GameRequest> requestsOf(uint32_t command, std::size_t before);

    // Friends the server lists for each mode; a page reply holds the page's
    // part of them and announces the total.
    int friendsTotal = 3;
    int knowMeTotal = 3;
    NetUIControl* control = nullptr;
};

}  // namespace SocialTest
