// tests/server/two_views.h
// Two players on one farm for a long while, measured: the development
// server's game service in this process, served on 127.0.0.1 with a port it
// chose, and the game's own library as one of the two players. The game's
// frame step and the service's real time both follow one simulated clock, so
// a world day passes in about a second. The farm is the home player's; the
// visitor acts on it as a friend does (cures, drugs, steals, hurries), the
// owner as an owner does (reaps, catches, places animals, cures, hurries),
// one act a turn; both add grass at their turns whenever the pen would not
// last until the turn after next, and now and then nobody does for a while,
// so the animals go hungry. Such a hunger spell is the game's player's:
// they look at the farm as it begins, and the other player keeps out of
// the pen (no grass, no animal placed or caught) until the animals are
// listed after it, so nothing the game was not told parts the meals, and
// every comparison meanwhile is `own` but those of an animal the other
// player acted on. Players take turns as often as a full pen needs (every
// 12 minutes at most). At every animals reply (1009, 2023) and farm
// reply (1011, 1013) the game receives, its own view just before the reply
// is applied is set against what the reply brings: each animal's stage,
// time left, hungry and ill and its time since its last meal (animals
// replies); the trough's products (farm replies); and, at every one of
// them, the pen's grass against the world's pen as the reply finds it.
//
// A field that the other player changed since the game last heard of it
// cannot be known to the game: its comparison is kept apart, in `outside`.
// What the world fills into the trough meanwhile, or takes out of it for
// the game's own theft (whose reply says only what was taken), or what the
// other player takes or a birth it hurried adds, the soak adds to the
// game's counts before comparing them; so too the grass the other player
// adds while no animal is hungry. An animal the other player
// acts on is `outside` until a reply brings it, one it placed or caught
// until the next animals list. A placed animal makes the pen's grass
// `outside` at once, a caught one from the game's copy's next meal, until a
// reply tells the game the pen (a farm reply, or its own feed's). While the
// pens are apart, an animal hungry on either side means the meals parted:
// every animal is `outside` until the pen is told and the next animals
// list. The world's own friends are kept from acting on the farm, so only
// the two players change it; as the lone visitor, the game is the only one.
//
// One soak at a time, on the calling thread: it makes and tears down the
// game's singletons itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "server/world/world.h"

namespace TwoViews {

enum class Role {
    Home,         // the owner at home, a friend acting on the farm meanwhile
    Visitor,      // that friend, visiting, the owner playing meanwhile
    LoneVisitor,  // a friend visiting a farm nobody else plays
};

// What is compared: each animal's fields at every animals reply, one
// comparison an animal; the grass at every reply; the products at every
// farm reply, one comparison a product either side shows.
enum Field { kStage, kTimeLeft, kHunger, kIllness, kMeal, kGrass, kProducts, kFieldCount };
const char* fieldName(Field field);

struct Options {
    Role game = Role::Home;                             // the player the game plays
    double speed = DevServer::kDefaultSpeed;             // world seconds per real second
    double worldDays = 1.0;
    int frameMs = 1000;             // simulated time of one frame
    int actEveryMinutes = 12;       // simulated minutes between the players' turns, at most
    int reopenEveryMinutes = 23;    // the game asks for the farm's layout and animals again
    uint32_t seed = 1;              // the frame step's random draws
};

// Differences seen: the largest ones, and how many animals differed; and
// how many comparisons of each field were made.
struct Spread {
    int stages = 0;           // animals of another stage, or missing on one side
    int hungry = 0, ill = 0;  // animals whose flag differs
    int64_t timeLeft = 0;     // seconds, largest, where the stages agree
    // Seconds, largest, between the game's time since the last meal and the
    // reply's, on the circle of the meal interval: a meal just taken and one
    // just due are that far apart.
    int64_t sinceMeal = 0;
    int64_t grass = 0;        // largest
    int64_t products = 0;     // largest, of one product
    std::array<int, kFieldCount> compared{};
    bool any() const { return stages || hungry || ill || timeLeft || sinceMeal || grass || products; }
};

struct Figures {
    int animalReplies = 0, farmReplies = 0;
    int animalsCompared = 0;
    int stageEnds = 0;     // a stage's end seen from both sides (the game's at 0 left, the reply's next stage)
    // Giving birth ended in the game's frame (it starts the next season,
    // stage 1) and the reply has the animal grown (stage 5).
    int birthEnds = 0;
    int hungrySeen = 0;    // `own` comparisons of an animal the reply has hungry
    int spells = 0;        // hunger spells over: nobody added grass for a while, then grass came
    // Comparisons in a hunger spell (until the animals are listed after it)
    // that went `outside` for the pen, not for an animal the other player
    // acted on: the spell is the game's player's, and its meals are theirs.
    int spellOutside = 0;
    int skipped = 0;       // replies not compared: the frame waited on them (a session refresh)
    Spread own;            // fields only the game's own play and the clock changed
    Spread outside;        // fields the other player or the world's production changed meanwhile
    int acts = 0, refused = 0;
    double worldDays = 0.0;
    double wallSeconds = 0.0;
    std::vector<std::string> notes;  // the first few differences of `own` of each kind, described
    std::string error;               // why the soak stopped early; empty when it ran
    std::string report() const;
};

Figures soak(const Options& options);

}  // namespace TwoViews
