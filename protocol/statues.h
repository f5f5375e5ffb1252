// protocol/statues.h
// The statue pictures the good-and-evil and friendliness rankings show: the
// client draws them on its rankings panel, and the development server's
// statue table lists them so the demo has their pictures.
#pragma once

constexpr int kGoodnessStatueId = 12;
constexpr int kEvilStatueId = 23;
constexpr int kFriendnessStatueId = 21;
