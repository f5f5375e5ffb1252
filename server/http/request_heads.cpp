// server/http/request_heads.cpp
#include "server/http/request_heads.h"

namespace DevServer {

HeadBound::State HeadBound::take(const char* data, std::size_t size) {
    static const char kEnd[] = "\r\n\r\n";
    for (std::size_t i = 0; i < size && mState == State::Reading; ++i) {
        const char c = data[i];
        mMatched = c == kEnd[mMatched] ? mMatched + 1 : (c == '\r' ? 1 : 0);
        if (++mBytes > kMaxHeadBytes)
            mState = mLines == 0 ? State::LineTooLong : State::HeadTooLong;
        else if (mMatched == 4)
            mState = State::Complete;
        else if (c == '\n' && ++mLines > kMaxHeadFields + 1)
            mState = State::TooManyFields;
    }
    return mState;
}

int HeadBound::status() const {
    switch (mState) {
        case State::LineTooLong: return 414;
        case State::HeadTooLong:
        case State::TooManyFields: return 431;
        default: return 0;
    }
}

std::string HeadBound::reason() const {
    switch (mState) {
        case State::LineTooLong:
            return "a request line longer than " + std::to_string(kMaxHeadBytes) + " bytes";
        case State::HeadTooLong:
            return "a head longer than " + std::to_string(kMaxHeadBytes) + " bytes";
        case State::TooManyFields:
            return "a head of more than " + std::to_string(kMaxHeadFields) + " fields";
        default: return std::string();
    }
}

}  // namespace DevServer
