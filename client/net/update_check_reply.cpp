// client/net/update_check_reply.cpp
#include "client/net/update_check_reply.h"

#include "client/net/farm_request.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "client/update/signed_offer.h"
#include "engine/core/log.h"
#include "protocol/commands.h"

#include <cstring>
#include <memory>

namespace Korrin {

namespace {

// The server's client kind of an update check.
constexpr int kUpdateClientKind = 8;

// A listed text kept in a fixed field: refused (not cut) when it does not
// fit with its terminator.
bool keep(const std::string& text, char* out, std::size_t size) {
    if (text.size() >= size || std::memchr(text.data(), 0, text.size())) return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return true;
}

}  // namespace

bool GMatchFilesResult::decodePayload(PayloadReader& in) {
    if (!in.need(kLeadBytes)) return false;
    report.programVersion = in.f32();
    word = in.u32();
    in.skip(50);
    if (!in.text(&firstText) || !in.text(&secondText)) return false;
    if (!in.need(8)) return false;
    const uint32_t count = in.u32();
    report.resVersion = in.f32();
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.need(kFileLeadBytes)) return false;
        auto file = std::make_unique<FileToCheck>();
        file->size = static_cast<int>(in.u32());
        char md5Field[kMd5FieldBytes + 1];
        in.fixedText(md5Field, kMd5FieldBytes);
        // The digest is the field's first 33 bytes up to its first zero.
        md5Field[sizeof file->md5 - 1] = 0;
        std::memcpy(file->md5, md5Field, sizeof file->md5);
        std::string path;
        std::string url;
        if (!in.text(&path) || !in.text(&url) || !in.need(4)) return false;
        file->type = static_cast<int>(in.u32());
        if (!keep(path, file->path, sizeof file->path) || !keep(url, file->url, sizeof file->url)) {
            in.refuse("listed path or URL too long!\n");
            return false;
        }
        report.files.push_back(file.release());
    }
    return true;
}

void GMatchFilesResult::handle(IParam* param) {
    if (!success) {
        // A transport failure was reported by the request already.
        if (lastError == kNetErrorNone) {
            if (NetFailureSink* sink = netFailureSink()) sink->updateCheckFailed();
        }
        return;
    }
    std::snprintf(report.text, sizeof report.text, "%s", secondText.c_str());
    const auto* request = dynamic_cast<const GMatchFilesParam*>(param);
    report.clientType = request ? static_cast<int>(request->number) : kUpdateClientKind;
    // The first text carries the publisher's signed list; an offer it does
    // not admit becomes an offer of nothing.
    SignedOffer::admit(report, firstText);
    VersionFile::getInstance()->storeRemoteReport(report);
}

bool GMatchFilesResult::clear() {
    firstText.clear();
    secondText.clear();
    report.clear();
    return ReplyResult::clear();
}

std::vector<ResultClassEntry> updateCheckResultClasses() { return {{kCmdMatchFiles, makeResult<GMatchFilesResult>}}; }

}  // namespace Korrin
