// protocol/statuses.h
// The status of a carried-out request: the reply head's ErrorCode word, which
// the client also puts in the finished-request records of its own acts. A
// wire value: never change it.
#pragma once

constexpr int kStatusSuccess = 10000;
