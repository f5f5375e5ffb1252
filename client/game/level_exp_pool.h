// client/game/level_exp_pool.h
// LevelExpPool: the experience each player grade needs, with the table's
// version, kept in ".\LevelExp.ini" between runs.
// A lazily created singleton owned by the game data ocean; read at start-up
// on the window thread, changed by the experience-table reply under the
// engine lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

struct GRADE_EXP {
    int32_t grade = 0;
    int32_t experience = 0;
    int32_t third = 0;  // stored and written back, not otherwise used
};

class LevelExpPool {
public:
    static constexpr std::size_t kHeaderSize = 12;
    static constexpr std::size_t kRecordSize = 12;

    static LevelExpPool* getInstance();
    ~LevelExpPool();
    LevelExpPool(const LevelExpPool&) = delete;
    LevelExpPool& operator=(const LevelExpPool&) = delete;

    // Adds the file's records to the table (a grade already held keeps its
    // record) and takes its version. A missing file sets the version to 0;
    // a file whose counts do not fit its bytes is refused whole and logged.
    // True when the file was read.
    bool readFile(const char* path);
    // The same for the file's bytes.
    bool decode(const uint8_t* data, std::size_t size);
    // Saves the version and the records in ascending grade; false (logged)
    // when the file cannot be written, in which case the old file stays.
    bool writeFile(const char* path) const;
    // The file's bytes as writeFile writes them.
    std::string encode() const;

    void putGradeExp(const GRADE_EXP& record);
    // -1 (logged) when the grade is absent.
    int getUpGradeExp(int grade) const;
    int getVersion() const { return mVersion; }
    void setVersion(int version) { mVersion = version; }
    const std::map<int, GRADE_EXP>& getTable() const { return mTable; }

private:
    LevelExpPool() = default;

    int mVersion = 0;
    std::map<int, GRADE_EXP> mTable;

    static LevelExpPool* sInstance;
};
