// server/http/file_serving.h
// The update files as HTTP serves them: one GET of a file directly in the
// offered folder, decided from its name and Range field, and its bytes read
// for the reply. Knows no server library; the front calls it and sends what
// it decides.
// No state: any thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace DevServer {

// One GET of an update file, decided from its name and Range field.
struct ServedFile {
    int status = 404;            // 200, 206, 404, 416
    int fd = -1;                 // open when 200/206; the caller closes it
    uint64_t offset = 0, length = 0, total = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Range etc.
    std::string logLine;         // one line for the server's log
};

// Only a plain file directly in `directory`, named without '/' and not
// starting with '.', is served; a symbolic link, FIFO, device or folder of
// that name is answered 404 as a missing file is, its log line saying
// which. `prefix` is the path the names are served under ("/update/"), for
// the log line. The range is the updater's "byte=N-" or HTTP's "bytes=N-"
// or "bytes=N-M"; any other Range is answered with the whole file. A start
// at or past the end is 416; only 200 and 206 leave `fd` open.
ServedFile openServedFile(const std::string& directory, const std::string& prefix, const std::string& name,
                          const std::string& rangeHeader);

// Bytes of the file at `pos` for the reply (0 once `pos` reaches `end`);
// <0 with `why` when the file shortened under the reply or could not be
// read (the caller ends the connection and logs why).
ssize_t readServedFile(int fd, uint64_t pos, uint64_t end, char* buf, size_t max, std::string* why);

}  // namespace DevServer
