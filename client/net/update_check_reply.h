// client/net/update_check_reply.h
// The reply to the update check (command 7015): the server's program and
// resource versions and the list of the current release's files, decoded
// into a VersionReport and handed to VersionFile, which compares them with
// the local copies. A reply that does not decode is a failed check,
// reported to the update screen through the transport's failure sink (a
// transport failure was already reported there by the request itself).
// Lives for one reply on the update screen's check thread.
#pragma once

#include "client/net/reply_records.h"
#include "client/update/version_file.h"

#include <string>
#include <vector>

namespace Korrin {

class GMatchFilesResult : public ReplyResult {
public:
    // Items 1 to 3 of the payload, and a file record up to its path's length.
    static constexpr std::size_t kLeadBytes = 58;
    static constexpr std::size_t kFileLeadBytes = 58;
    static constexpr std::size_t kMd5FieldBytes = 50;

    GMatchFilesResult() : ReplyResult("GMatchFilesResult") {}
    void handle(IParam* param) override;
    bool clear() override;

    VersionReport report;
    uint32_t word = 0;        // kept, not used
    std::string firstText;    // the publisher's signed release list
    std::string secondText;   // the report's text

protected:
    bool decodePayload(PayloadReader& in) override;
};

std::vector<ResultClassEntry> updateCheckResultClasses();

}  // namespace Korrin
