// protocol/land_states.h
// A land slot's state, as the animal replies carry it and as both the game
// and the development server read it. Wire values: never change one.
#pragma once

constexpr int kLandEmpty = 1;        // no animal stands on it
constexpr int kLandHoldsAnimal = 2;  // an animal stands on it
