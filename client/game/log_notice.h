// client/game/log_notice.h
// The farm log and system notice records as the personal information pool
// holds them, and the calendar time they are stamped with. Texts are GBK.
// Plain data; the pool's lock rules apply.
#pragma once

#include <cstdint>
#include <string>

// A calendar time in local time, as the records carry it.
struct SYSTEMTIME {
    int wYear = 0;
    int wMonth = 0;
    int wDayOfWeek = 0;
    int wDay = 0;
    int wHour = 0;
    int wMinute = 0;
    int wSecond = 0;
    int wMilliseconds = 0;
};

// One farm log entry. Types: 1 cure, 2 mischief, 4 drove to produce,
// 8 steal, 16 added grass.
struct LOG_MSG {
    int type = 0;
    std::string account;      // the actor's account
    std::string text;         // the object of the action (animal or product)
    std::string displayName;  // the actor as shown
    int count = 0;            // stolen amount
    uint64_t actorID = 0;
    uint64_t secondID = 0;
    int productType = 0;      // goods id of a stolen product, for its unit
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// One system notice.
struct NOTICE {
    uint64_t id = 0;
    std::string content;
    std::string title;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
