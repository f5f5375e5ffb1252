// server/world/world_clock.cpp
// The world clock: catching the world up with the real time of each
// request, each farm caught up with the clock when it is touched (meals,
// growth and products over the world time passed, and what the friends of
// the world did on it), and an animal's times as the game is sent them.
// A farm's catch-up splits its stretch at every time a friend acts, as the
// world would have run it, so that how often it is touched never changes
// what it holds. The farms run as
// the game counts them on its side, where a look at the animals comes once
// a real minute: the world's minute marks (a real minute of world time
// apart, from the clock's start) are those looks. At a mark each animal
// whose meal is due eats its ration from the pen, in animal order, and one
// short of grass is hungry and tries again at each mark; then each growing
// animal fed after that mark's meals grows the minute up to it, ill or not,
// but never past its stage's end in one look (as the game counts a stage's
// time), until it is expecting. Giving birth runs to its end, hungry or not; a
// grown, fed animal fills its trough.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <iterator>
#include <map>

#include "server/world/demo_catalog.h"
#include "server/world/world.h"

namespace DevServer {

namespace {

// A world no game asked for longer than a session lives was left alone: a
// catch-up runs the longer of this world day and that real time, and the
// rest is skipped. A playing game asks far more often, at any speed.
constexpr uint64_t kLongestCatchUp = 86400;

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

// A farm left out of the world longer than this many friends' acts (over
// 100 world days) runs the older part without them: growth, meals and
// products only, so that no catch-up holds the world for long.
constexpr uint64_t kMostActs = 10000;

// The world's minute marks and meal interval at one speed, in world seconds.
struct Marks {
    uint64_t meal, minute;

    explicit Marks(double speed) : meal(mealSecondsAt(speed)), minute(minuteSecondsAt(speed)) {}
    // The first mark after world second `t`.
    uint64_t after(uint64_t t) const { return (t / minute + 1) * minute; }
    // The first mark at or after `t` (t > 0: every caller adds at least 1).
    uint64_t from(uint64_t t) const { return after(t - 1); }
    // The marks strictly between `from` and `to`.
    uint64_t between(uint64_t from, uint64_t to) const { return to > from ? (to - 1) / minute - from / minute : 0; }
    // The first meal after `after` of a fed animal whose last meal was at
    // `last`: the mark as many minutes after it as the meal interval has,
    // and every meal interval from there, as the game counts the minutes
    // since a meal at each look.
    uint64_t fedMeal(uint64_t last, uint64_t after) const {
        const uint64_t first = from(last + 1 + (meal > minute ? meal - minute : 0));
        if (first > after) return first;
        return from(first + ((after - first) / meal + 1) * meal);
    }
};

// A growing animal at `looks` of the game's minute looks at which it is
// fed: a minute each, up to the end of its stage, past which the game never
// counts (its next stage starts at the next look), until it is expecting.
void growAtLooks(Animal& a, uint64_t looks, uint64_t minute) {
    while (looks > 0) {
        const uint32_t stage = a.stage();
        if (stage >= kStageExpecting) return;
        const uint32_t end = ageForStage(stage + 1, a.total);
        const uint64_t needed = (end - a.age + minute - 1) / minute;
        if (looks < needed) {
            a.age += static_cast<uint32_t>(looks * minute);
            return;
        }
        a.age = end;
        looks -= needed;
    }
}

// Whether the clock moves `a` on between marks: only giving birth runs
// continuously.
bool ageing(const Animal& a) { return a.land == kLandHoldsAnimal && a.stage() == kStageBirth; }

// Whether the clock changed anything of `a` that is stored.
bool changed(const Animal& was, const Animal& is) {
    return was.age != is.age || was.hungry != is.hungry || was.lastMeal != is.lastMeal;
}

// `a`'s meal at world second `at`: its ration from the pen, or, when the pen
// holds less, nothing, and it is hungry from then on.
void eat(Pen& pen, Animal& a, uint64_t at) {
    if (pen.grass >= kFoodRation) {
        pen.grass -= kFoodRation;
        a.hungry = false;
        a.lastMeal = at;
    } else if (!a.hungry) {
        a.hungry = true;
        a.lastMeal = at;
    }
}

// One farm's animals over a stretch of world time, split at every mark with
// a meal due.
class FarmRun {
public:
    FarmRun(Pen& pen, std::vector<Animal>& herd, const Marks& marks) : mPen(pen), mHerd(herd), mMarks(marks) {}

    // The world seconds after `from` up to `to`: the marks in it, `to`'s too.
    void run(uint64_t from, uint64_t to) {
        std::vector<bool> due(mHerd.size());
        for (uint64_t at = from; at < to;) {
            uint64_t next = to;
            for (const Animal& a : mHerd) next = std::min(next, nextMeal(a, at));
            for (Animal& a : mHerd) grow(a, at, next);
            for (std::size_t i = 0; i < mHerd.size(); ++i) due[i] = nextMeal(mHerd[i], at) == next;
            // In animal order, as the game feeds them: the first take the grass.
            for (std::size_t i = 0; i < mHerd.size(); ++i)
                if (due[i]) eat(mPen, mHerd[i], next);
            // The minute up to a mark counts by what the mark's meals made of
            // the animal.
            if (next % mMarks.minute == 0)
                for (Animal& a : mHerd)
                    if (!a.hungry) growAtLooks(a, 1, mMarks.minute);
            at = next;
        }
    }
    // The products the grown animals made, by goods.
    const std::map<uint32_t, uint64_t>& made() const { return mMade; }

private:
    // The first meal of `a` after world second `after`: the meal interval's
    // marks from its last meal; a hungry animal tries at each mark, and not
    // at all while the pen holds less than its ration, as the pen only
    // empties within a run.
    uint64_t nextMeal(const Animal& a, uint64_t after) const {
        if (a.hungry) return mPen.grass < kFoodRation ? kNever : mMarks.after(after);
        return mMarks.fedMeal(a.lastMeal, after);
    }

    // `a` over the world seconds from `from` to `to`, the mark at `to` left
    // to the meals there.
    void grow(Animal& a, uint64_t from, uint64_t to) {
        const uint32_t stage = a.stage();
        if (stage < kStageExpecting) {
            if (!a.hungry) growAtLooks(a, mMarks.between(from, to), mMarks.minute);
            return;
        }
        uint64_t grownFrom = from;
        if (stage == kStageBirth) {
            const uint64_t left = a.total - a.age;
            if (to - from < left) {
                a.age += static_cast<uint32_t>(to - from);
                return;
            }
            a.age = a.total;
            grownFrom = from + left;
        } else if (stage != kStageMature) {
            return;
        }
        // Products come at every product interval of the world clock while
        // the animal is grown and fed.
        if (!a.hungry)
            mMade[DemoCatalog::productOf(a.type)] += to / World::kProductSeconds - grownFrom / World::kProductSeconds;
    }

    Pen& mPen;
    std::vector<Animal>& mHerd;
    const Marks mMarks;
    std::map<uint32_t, uint64_t> mMade;
};

}  // namespace

uint32_t stageOf(uint32_t age, uint32_t total) {
    if (total == 0 || age >= total) return kStageMature;
    // The box takes the first tenth; the stages from growing to giving birth
    // share the rest.
    const uint64_t box = total / 10;
    if (age < box) return kStageYoung;
    return kStageGrowing + static_cast<uint32_t>((uint64_t(age) - box) * 4 / (uint64_t(total) - box));
}

uint32_t ageForStage(uint32_t stage, uint32_t total) {
    if (stage == kStageYoung) return 0;
    if (stage >= kStageMature) return total;
    const uint64_t box = total / 10;
    // The first whole second of the stage.
    return static_cast<uint32_t>(box + ((uint64_t(total) - box) * (stage - kStageGrowing) + 3) / 4);
}

int64_t realMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint32_t Animal::stage() const { return land == kLandHoldsAnimal ? stageOf(age, total) : kStageYoung; }

void World::setSpeed(double speed) {
    mSpeed = speed;
    mAnchorMs = -1;
}

int64_t World::now() const { return mStampMs >= 0 ? mStampMs : mNowMs >= 0 ? mNowMs : realMs(); }

int64_t World::clock() { return meta("clock", 0); }

double World::rate() const { return mSpeed > 0.0 ? mSpeed : 1.0; }

void World::catchUp(int64_t nowMs) {
    mNowMs = nowMs;
    const int64_t last = meta("real_ms", -1);
    // The first call, or a clock set back: the world time starts from now.
    if (last < 0 || nowMs < last) {
        setMeta("real_ms", nowMs);
        mAnchorMs = nowMs;
        mCounted = 0;
        return;
    }
    if (!(mSpeed > 0.0)) return;
    // The real time up to which `counted` world seconds reach, rounded up.
    const auto countedUntil = [this](int64_t counted) {
        return mAnchorMs + static_cast<int64_t>(std::ceil(static_cast<double>(counted) * 1000.0 / mSpeed));
    };
    if (mAnchorMs < 0 || countedUntil(mCounted) != last) {
        mAnchorMs = last;
        mCounted = 0;
    }
    // Whole world seconds only; the rest waits for the next call, and a
    // request within the same world second changes nothing.
    const int64_t due =
        static_cast<int64_t>(std::floor(static_cast<double>(nowMs - mAnchorMs) * mSpeed / 1000.0 + 1e-6)) - mCounted;
    if (due <= 0) return;
    const auto longest = std::max<int64_t>(
        kLongestCatchUp, static_cast<int64_t>(std::floor(static_cast<double>(kSessionLifeMs) * mSpeed / 1000.0)));
    if (due > longest) {
        advance(static_cast<uint64_t>(longest));
        mAnchorMs = nowMs;
        mCounted = 0;
        setMeta("real_ms", nowMs);
        return;
    }
    mCounted += due;
    setMeta("real_ms", countedUntil(mCounted));
    advance(static_cast<uint64_t>(due));
}

void World::advance(uint64_t seconds) { setMeta("clock", clock() + static_cast<int64_t>(seconds)); }

int64_t World::farmMark(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT clock FROM farm_clocks WHERE owner = ?");
    s.bind(1, static_cast<int64_t>(owner));
    const int64_t mark = s.step() ? s.integer(0) : -1;
    s.reset();
    return mark;
}

void World::touch(uint64_t owner) {
    if (std::find(mRunning.begin(), mRunning.end(), owner) != mRunning.end()) return;
    const int64_t mark = farmMark(owner);
    const int64_t until = clock();
    if (mark < 0 || mark >= until) return;
    // The mark moves first: what the catch-up reads and writes of this farm
    // through the accessors finds the farm caught up.
    mDb.prepare("UPDATE farm_clocks SET clock = ? WHERE owner = ?")
        .bind(1, until)
        .bind(2, static_cast<int64_t>(owner))
        .run();
    const auto from = static_cast<uint64_t>(mark), to = static_cast<uint64_t>(until);
    const bool visited = played(owner);
    const bool tended = std::find(std::begin(DemoCatalog::kFriendIds), std::end(DemoCatalog::kFriendIds), owner) !=
                        std::end(DemoCatalog::kFriendIds);
    mRunning.push_back(owner);
    FarmState farm = loadFarm(owner);
    uint64_t at = from;
    if (visited || tended) {
        const std::vector<Player> friends = visited ? actingFriends(owner) : std::vector<Player>();
        uint64_t act = (from / kFriendActionSeconds + 1) * kFriendActionSeconds;
        if (act <= to && (to - act) / kFriendActionSeconds >= kMostActs)
            act += ((to - act) / kFriendActionSeconds + 1 - kMostActs) * kFriendActionSeconds;
        const int64_t stamp = mStampMs;
        const int64_t nowMs = mNowMs >= 0 ? mNowMs : realMs();
        for (; act <= to; act += kFriendActionSeconds) {
            // The farm runs up to each act, so that the grass a friend
            // brings feeds the hungry from then on.
            growFarm(farm, at, act);
            at = act;
            // The real time the act came at, as far as the clock tells: a
            // clock standing still tells none.
            mStampMs = mSpeed > 0.0 ? nowMs - static_cast<int64_t>(static_cast<double>(to - act) * 1000.0 / mSpeed)
                                    : nowMs;
            if (visited) friendsAct(owner, friends, farm, act);
            if (!tended || playing(owner, mStampMs)) continue;
            saveFarm(owner, farm);
            keepFriendTargets(owner, act);
            farm = loadFarm(owner);
        }
        mStampMs = stamp;
    }
    growFarm(farm, at, to);
    saveFarm(owner, farm);
    // A farm no one plays is tended at every catch-up too, as the world
    // that ran all along tended it at every request.
    if (tended && !playing(owner, now())) keepFriendTargets(owner, to);
    mRunning.pop_back();
}

bool World::playing(uint64_t owner, int64_t atMs) {
    // A use after `atMs` (the act's real time is told only roughly) finds
    // the player there too.
    const auto noted = mPlayerUses.find(owner);
    const int64_t used =
        noted != mPlayerUses.end() ? noted->second.latest : meta("session_used_" + std::to_string(owner), -1);
    return used >= 0 && atMs - used <= kSessionLifeMs;
}

World::FarmState World::loadFarm(uint64_t owner) {
    FarmState farm;
    farm.pen = readPen(owner);
    farm.storedGrass = farm.pen.grass;
    for (const Animal& a : readAnimals(owner))
        if (a.land == kLandHoldsAnimal) farm.herd.push_back(a);
    farm.storedHerd = farm.herd;
    farm.trough = readProducts(owner);
    farm.storedTrough = farm.trough;
    return farm;
}

void World::saveFarm(uint64_t owner, const FarmState& farm) {
    for (std::size_t i = 0; i < farm.herd.size() && i < farm.storedHerd.size(); ++i)
        if (changed(farm.storedHerd[i], farm.herd[i])) saveAnimal(owner, farm.herd[i], false);  // the clock never changes props
    if (farm.pen.grass != farm.storedGrass) savePen(owner, farm.pen);
    for (const Held& h : farm.trough) {
        const auto stored = std::find_if(farm.storedTrough.begin(), farm.storedTrough.end(),
                                         [&h](const Held& s) { return s.goods == h.goods; });
        if (stored == farm.storedTrough.end() || stored->count != h.count) setProduct(owner, h.goods, h.count);
    }
}

void World::growFarm(FarmState& farm, uint64_t from, uint64_t to) {
    if (to <= from) return;
    FarmRun run(farm.pen, farm.herd, Marks(rate()));
    run.run(from, to);
    for (const auto& made : run.made()) {
        auto held = std::lower_bound(farm.trough.begin(), farm.trough.end(), made.first,
                                     [](const Held& h, uint32_t goods) { return h.goods < goods; });
        if (held == farm.trough.end() || held->goods != made.first) held = farm.trough.insert(held, Held{made.first, 0});
        const uint64_t filled = std::min<uint64_t>(kTroughLimit, held->count + made.second);
        if (filled > held->count) held->count = static_cast<uint32_t>(filled);
    }
}

void World::feedHerd(Pen& pen, std::vector<Animal>& herd, uint64_t at) {
    for (Animal& a : herd)
        if (a.land == kLandHoldsAnimal && a.hungry) eat(pen, a, at);
}

void World::feedHungry(uint64_t owner) {
    touch(owner);
    FarmState farm = loadFarm(owner);
    feedHerd(farm.pen, farm.herd, static_cast<uint64_t>(clock()));
    saveFarm(owner, farm);
}

AnimalTimes World::timesOf(const Animal& a) {
    AnimalTimes times;
    if (a.land != kLandHoldsAnimal) return times;
    // The world time since the clock's last whole second, which the next
    // catch-up counts in.
    double part = 0.0;
    if (mSpeed > 0.0 && mAnchorMs >= 0 && mNowMs >= mAnchorMs)
        part = std::min(0.999, std::max(0.0, static_cast<double>(mNowMs - mAnchorMs) * mSpeed / 1000.0 -
                                                 static_cast<double>(mCounted)));
    const auto realSeconds = [this](double world, bool up) {
        const double seconds = up ? std::ceil(world / rate() - 1e-9) : std::floor(world / rate() + 1e-9);
        return static_cast<uint32_t>(std::min(seconds > 0.0 ? seconds : 0.0, 2147483647.0));
    };
    const Marks marks(rate());
    const auto now = static_cast<uint64_t>(clock());
    // A hungry animal is told its whole meal interval, as the game sets it
    // when a meal finds too little grass; a fed one the meal interval less
    // the time to its next meal, which the game's looks then reach.
    const uint32_t mealInterval = static_cast<uint32_t>(mealMinutesAt(rate())) * 60;
    const uint32_t toMeal = realSeconds(static_cast<double>(marks.fedMeal(a.lastMeal, now) - now) - part, true);
    times.sinceMeal = a.hungry ? mealInterval : mealInterval > toMeal ? mealInterval - toMeal : 0;
    const uint32_t stage = a.stage();
    if (stage >= kStageMature) return times;
    const uint32_t start = ageForStage(stage, a.total);
    const uint32_t end = stage == kStageBirth ? a.total : ageForStage(stage + 1, a.total);
    const double length = end - start;
    double left = length - (a.age > start ? a.age - start : 0) - (ageing(a) ? part : 0.0);
    if (stage < kStageExpecting && a.age < end) {
        // A growing animal moves on at the mark that grows it to the
        // stage's end: the next mark, and a minute for each more it needs;
        // a hungry one from when it is fed again.
        const uint64_t minutes = (end - a.age + marks.minute - 1) / marks.minute;
        left = static_cast<double>(minutes * marks.minute);
        if (!a.hungry) left -= static_cast<double>(now + marks.minute - marks.after(now)) + part;
    }
    // The time left rounded up, so the game's count-down never ends before
    // the world moves the animal on. Growing by whole minutes may take a
    // little longer than the stage's length: the length then stretches.
    const uint32_t leftSeconds = realSeconds(left, true);
    times.total = std::max(realSeconds(length, true), leftSeconds);
    times.used = times.total - leftSeconds;
    return times;
}

}  // namespace DevServer
