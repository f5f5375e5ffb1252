// client/game/config_file.h
// CFileDecode: the reader of the binary game configuration ".\config.ini"
// (a 1292-byte header of counts, server address and port, update address;
// then 17 sections of fixed-size little-endian records), which fills the
// scene configuration, goods configuration and behaviour-script pools.
// A lazily created singleton holding the game data ocean; used on the window
// thread at start-up, before any reply thread runs.
#pragma once

#include <cstddef>
#include <cstdint>

class CGameDataOcean;
struct tag_Animal_Talk;

class CFileDecode {
public:
    static constexpr std::size_t kHeaderSize = 1292;
    static constexpr std::size_t kIPOffset = 120;
    static constexpr std::size_t kIPSize = 512;
    static constexpr std::size_t kPortOffset = 632;
    static constexpr std::size_t kUpdateURLOffset = 636;
    static constexpr std::size_t kUpdateURLSize = 656;

    static CFileDecode* getInstance();
    ~CFileDecode();
    CFileDecode(const CFileDecode&) = delete;
    CFileDecode& operator=(const CFileDecode&) = delete;

    // Reads the file into the pools; true on success. The server address and
    // port are taken from whatever header was read, even when the rest is
    // refused; a refused file otherwise leaves every pool as it was.
    bool decodeFile(const char* path);
    // The same for the file's bytes already in memory.
    bool decodeData(const uint8_t* data, std::size_t size);

    CGameDataOcean* getDataOcean() { return mOcean; }

    // The animals' talk file ".\animaltalk.ini" into the scene configuration
    // pool (built with the equipment file reader, scene_files.cpp). The
    // result means nothing; callers ignore it.
    tag_Animal_Talk* loadAnimalTalk();
    // Replaces ".\animaltalk.ini" with the given bytes.
    void writeAnimalTalk(const unsigned char* data, unsigned int length);

private:
    CFileDecode();

    CGameDataOcean* mOcean;

    static CFileDecode* sInstance;
};
