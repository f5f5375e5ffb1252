// tools/world_stranger/friend_ways.h
// A friend's logins, each timed and said, beside strangers who share its
// address or its network: strangers holding the place's connections
// (front_ways.h's holders), a room of players behind one address logging
// in all at once beside a stranger there logging in back to back, and a
// player whose client gives up on its right logins while the world makes
// their hashes. Each way prints every login's answer and time, and a
// verdict line a host can compare from run to run. Any thread; no state.
#pragma once

#include <string>
#include <vector>

#include "tools/world_stranger/front_ways.h"
#include "tools/world_stranger/stranger_client.h"

namespace WorldStranger {

// The friend at `froms`' first address: `account` logged in to once there
// (so that the world knows the pair; registered there first when
// `registerFirst`), then `holders` of `kind` held from
// the other addresses of `froms` (from the friend's own when it is the only
// one), and from half a period after they start, `n` logins of the friend,
// `every` seconds apart, each on a new connection. Prints each login, what
// the holders opened and how their connections ended, and the friend's
// summary ("friend: n of N answered 10000; ...").
int friendBesideHolders(const Target& t, const std::vector<std::string>& froms, HolderKind kind, int holders,
                        const std::string& account, const std::string& password, int n, int every,
                        bool registerFirst);

// `people` accounts of their own behind `t`'s one address, registered and
// each logged in to once there; then a stranger at that address logging
// in back to back to an account of its own on `strangerConnections`
// connections, and beside it `rounds` rounds, `pause` seconds apart, of
// all the room's accounts logging in at once, each on a new connection.
// Prints each round's answers and times, and what the stranger got.
int roomBesideStranger(const Target& t, int people, int rounds, int strangerConnections, int pause);

// An account of its own, registered and logged in to once from `t`'s
// address; then `n` of its right logins one after another, `gapMs` apart,
// each on a new connection closed (a plain close, as a client that gave
// up) the next of `closeAfterMs` milliseconds after it was sent; then, a
// second later, one more login, waited for. Prints what each had got
// before its close and the last login's answer.
int rightLoginsClosedEarly(const Target& t, int n, const std::vector<int>& closeAfterMs, int gapMs);

}  // namespace WorldStranger
