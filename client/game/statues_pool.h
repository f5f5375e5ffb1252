// client/game/statues_pool.h
// StatuesPool: the players' pictures (statues), read from ".\statues.ini" at
// start-up; panels and appliers look a statue up by its id.
// A lazily created singleton owned by the game data ocean; read on the
// window thread before any reply thread runs, then only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

struct STATUE {
    int id = 0;
    std::string iconFile;    // the id in decimal followed by ".png"
    std::string pictureDir;  // directory (or pack path) holding the icon
};

class StatuesPool {
public:
    static constexpr const char* kFileName = ".\\statues.ini";
    static constexpr std::size_t kHeaderSize = 52;
    static constexpr std::size_t kRecordSize = 104;
    static constexpr std::size_t kDirSize = 100;

    static StatuesPool* getInstance();
    ~StatuesPool();
    StatuesPool(const StatuesPool&) = delete;
    StatuesPool& operator=(const StatuesPool&) = delete;

    // Loads ".\statues.ini" in place of the statues held. A missing file, or
    // one whose counts do not fit its bytes, leaves the table as it was
    // (logged). True when the file was read.
    bool readStatueFile();
    bool readStatueFile(const char* path);
    bool decode(const uint8_t* data, std::size_t size);

    // The first statue with this id, else null.
    STATUE* getIconPathByID(int id);
    void put(STATUE* statue);
    std::list<STATUE*>* getList() { return mList; }
    int getVersion() const { return mVersion; }
    void release();

private:
    StatuesPool();

    std::list<STATUE*>* mList;
    int mVersion = 1;

    static StatuesPool* sInstance;
};
