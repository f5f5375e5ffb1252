// server/world/world_clock.cpp
// The world clock: catching the world up with the real time of each
// request, the farms' meals, growth and products over the world time
// passed, and an animal's times as the game is sent them. The farms run as
// the game counts them on its side: each animal eats its ration from the
// pen at each meal, in animal order, and one short of grass is hungry and
// tries again each real minute; a fed animal grows until it is expecting,
// ill or not; giving birth runs to its end, hungry or not; a grown, fed
// animal fills its trough.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>

#include "server/world/demo_catalog.h"
#include "server/world/world.h"

namespace DevServer {

namespace {

// The most world seconds one catch-up runs: a world left alone for longer
// goes on from where it stopped, the rest of the time skipped.
constexpr int64_t kLongestCatchUp = 86400;

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

// The age an animal of `a`'s stage reaches `seconds` later: a fed animal
// grows until it is expecting and waits there for a hurry, which starts its
// giving birth; giving birth goes on regardless, as the game counts it down.
uint32_t agedBy(const Animal& a, uint32_t seconds) {
    const uint32_t stage = a.stage();
    uint32_t until = a.age;
    if (stage == kStageBirth) until = a.total;
    else if (stage < kStageExpecting && !a.hungry) until = ageForStage(kStageExpecting, a.total);
    return seconds < until - a.age ? a.age + seconds : until;
}

// Whether the clock moves `a` on at all now.
bool ageing(const Animal& a) { return a.land == kLandHoldsAnimal && agedBy(a, 1) != a.age; }

// Whether the clock changed anything of `a` that is stored.
bool changed(const Animal& was, const Animal& is) {
    return was.age != is.age || was.hungry != is.hungry || was.lastMeal != is.lastMeal || was.food != is.food;
}

// `a`'s meal at world second `at`: its ration from the pen, or, when the pen
// holds less, nothing, and it is hungry from then on.
void eat(Pen& pen, Animal& a, uint64_t at) {
    if (pen.grass >= a.food) {
        pen.grass -= a.food;
        a.hungry = false;
        a.lastMeal = static_cast<uint32_t>(at);
    } else if (!a.hungry) {
        a.hungry = true;
        a.lastMeal = static_cast<uint32_t>(at);
    }
}

// One farm's animals over a stretch of world time, split at every meal so
// that each part grows by what the animals were in it.
class FarmRun {
public:
    FarmRun(Pen& pen, std::vector<Animal>& herd, uint32_t mealSeconds, uint32_t minuteSeconds)
        : mPen(pen), mHerd(herd), mMealSeconds(mealSeconds), mMinuteSeconds(minuteSeconds) {}

    void run(uint64_t from, uint64_t to) {
        for (uint64_t at = from; at < to;) {
            uint64_t next = to;
            for (const Animal& a : mHerd) next = std::min(next, nextMeal(a, at));
            for (Animal& a : mHerd) grow(a, at, next);
            // In animal order, as the game feeds them: the first take the grass.
            for (Animal& a : mHerd)
                if (nextMeal(a, at) == next) eat(mPen, a, next);
            at = next;
        }
    }
    // The products the grown animals made, by goods.
    const std::map<uint32_t, uint64_t>& made() const { return mMade; }

private:
    // The first meal of `a` after world second `after`: every meal interval
    // from its last meal; a hungry animal tries each real minute from the
    // meal it missed, and not at all while the pen holds less than its
    // ration, as the pen only empties within a run.
    uint64_t nextMeal(const Animal& a, uint64_t after) const {
        if (a.hungry && mPen.grass < a.food) return kNever;
        const uint64_t every = a.hungry ? mMinuteSeconds : mMealSeconds;
        const uint64_t last = a.lastMeal <= after ? a.lastMeal : after;
        return last + ((after - last) / every + 1) * every;
    }

    void grow(Animal& a, uint64_t from, uint64_t to) {
        const bool wasGrown = a.stage() == kStageMature;
        const uint32_t age = a.age;
        a.age = agedBy(a, static_cast<uint32_t>(to - from));
        if (a.hungry || a.stage() != kStageMature) return;
        // Products come at every product interval of the world clock while
        // the animal is grown and fed.
        const uint64_t since = wasGrown ? from : from + (a.total - age);
        mMade[DemoCatalog::productOf(a.type)] += to / World::kProductSeconds - since / World::kProductSeconds;
    }

    Pen& mPen;
    std::vector<Animal>& mHerd;
    const uint32_t mMealSeconds, mMinuteSeconds;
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

int64_t World::now() const { return mNowMs >= 0 ? mNowMs : realMs(); }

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
    if (due > kLongestCatchUp) {
        advance(static_cast<uint32_t>(kLongestCatchUp), nowMs);
        mAnchorMs = nowMs;
        mCounted = 0;
        setMeta("real_ms", nowMs);
        return;
    }
    mCounted += due;
    setMeta("real_ms", countedUntil(mCounted));
    advance(static_cast<uint32_t>(due), nowMs);
}

void World::advance(uint32_t seconds, int64_t nowMs) {
    const int64_t to = clock() + seconds;
    // The farms run up to each time a friend acts, so that the grass a
    // friend brings feeds the hungry from then on.
    int64_t nextAct = meta("next_friend_act", kFriendActionSeconds);
    for (int64_t at = clock();;) {
        const int64_t stop = std::min(to, std::max(nextAct, at));
        if (stop > at) growFarms(static_cast<uint32_t>(at), static_cast<uint32_t>(stop));
        at = stop;
        if (nextAct > to) break;
        friendsAct();
        nextAct += kFriendActionSeconds;
        setMeta("next_friend_act", nextAct);
    }
    setMeta("clock", to);
    // The clock's own real time lags the request's, which may be later than
    // a session stamp written since; the request's time is the one to judge.
    keepFriendTargets(nowMs);
}

void World::growFarms(uint32_t from, uint32_t to) {
    const uint32_t mealSeconds = mealSecondsAt(rate());
    const uint32_t minuteSeconds = minuteSecondsAt(rate());
    std::vector<uint64_t> owners;
    Statement& list = mDb.prepare("SELECT DISTINCT owner FROM animals WHERE land = 2");
    while (list.step()) owners.push_back(static_cast<uint64_t>(list.integer(0)));
    list.reset();
    for (uint64_t owner : owners) {
        Pen p = pen(owner);
        const uint32_t grass = p.grass;
        std::vector<Animal> herd;
        for (const Animal& a : animals(owner))
            if (a.land == kLandHoldsAnimal) herd.push_back(a);
        const std::vector<Animal> was = herd;
        // Every animal eats the one ration, whatever an older world stored.
        for (Animal& a : herd) a.food = kFoodRation;
        FarmRun farm(p, herd, mealSeconds, minuteSeconds);
        farm.run(from, to);
        for (std::size_t i = 0; i < herd.size(); ++i)
            if (changed(was[i], herd[i])) saveAnimal(owner, herd[i], false);  // the clock never changes props
        if (p.grass != grass) savePen(owner, p);
        for (const auto& made : farm.made()) {
            const uint32_t count = productCount(owner, made.first);
            const uint64_t filled = std::min<uint64_t>(kTroughLimit, count + made.second);
            if (filled > count) setProduct(owner, made.first, static_cast<uint32_t>(filled));
        }
    }
}

void World::feedHungry(uint64_t owner) {
    Pen p = pen(owner);
    const uint32_t grass = p.grass;
    for (Animal& a : animals(owner)) {
        if (a.land != kLandHoldsAnimal || !a.hungry) continue;
        a.food = kFoodRation;
        eat(p, a, static_cast<uint64_t>(clock()));
        if (!a.hungry) saveAnimal(owner, a, false);
    }
    if (p.grass != grass) savePen(owner, p);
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
    // A hungry animal is told its whole meal interval, as the game sets it
    // when a meal finds too little grass; a fed one the time since its last
    // meal, which comes again every meal interval.
    const int64_t now = clock();
    const int64_t last = std::min<int64_t>(a.lastMeal, now);
    times.sinceMeal = a.hungry ? static_cast<uint32_t>(mealMinutesAt(rate())) * 60
                               : realSeconds(static_cast<double>((now - last) % mealSecondsAt(rate())) + part, false);
    const uint32_t stage = a.stage();
    if (stage >= kStageMature) return times;
    const uint32_t start = ageForStage(stage, a.total);
    const uint32_t end = stage == kStageBirth ? a.total : ageForStage(stage + 1, a.total);
    const double length = end - start;
    const double into = (a.age > start ? a.age - start : 0) + (ageing(a) ? part : 0.0);
    // The time left rounded up, so the game's count-down never ends before
    // the world moves the animal on.
    times.total = realSeconds(length, true);
    const uint32_t left = realSeconds(length - into, true);
    times.used = times.total > left ? times.total - left : 0;
    return times;
}

}  // namespace DevServer
