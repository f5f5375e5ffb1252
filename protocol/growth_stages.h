// protocol/growth_stages.h
// An animal's growth stages, as the animal replies carry them and as both
// the game and the development server count them. Wire values: never
// change one.
#pragma once

constexpr int kStageYoung = 0;      // 幼仔期
constexpr int kStageGrowing = 1;    // 成长期; an animal that has given birth starts again here
constexpr int kStageBreeding = 2;   // 繁殖期; the last stage a friend may drug
constexpr int kStageExpecting = 3;  // 怀孕期; waits for a hurry
constexpr int kStageBirth = 4;      // 生产期; couching at its birth site
constexpr int kStageMature = 5;     // 成熟期; grown: fills its trough, is harvested
