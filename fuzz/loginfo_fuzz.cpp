// ".\logInfo.ini" read from memory. With the first byte odd the body's
// digest is put back into the header first, so the checks behind the digest
// (counts, offsets, texts) are reached too.
#include "client/game/log_search_manager.h"
#include "protocol/md5.h"
#include "client/game/personal_infor_pool.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader logs every refusal; the fuzzer's output stays readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) && file.size() >= LogSearchManager::kHeaderSize) {
        uint32_t bodyLength = 0;
        std::memcpy(&bodyLength, &file[8], 4);
        const std::size_t available = file.size() - LogSearchManager::kHeaderSize;
        if (bodyLength > available) {
            bodyLength = static_cast<uint32_t>(available);
            std::memcpy(&file[8], &bodyLength, 4);
        }
        MD5 md5;
        md5.update(reinterpret_cast<const unsigned char*>(file.data()) + LogSearchManager::kHeaderSize, bodyLength);
        md5.finalize();
        std::unique_ptr<char[]> hex(md5.hex_digest());
        std::memcpy(&file[LogSearchManager::kDigestOffset], hex.get(), 33);
    }
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    LogSearchManager* manager = LogSearchManager::getInstance(pool);
    if (manager->decode(reinterpret_cast<const uint8_t*>(file.data()), file.size())) {
        // What was read must write out again.
        volatile std::size_t written = manager->encode().size();
        (void)written;
    }
    delete manager;
    delete pool;
    return 0;
}
