// server/http/request_heads.h
// How much of a request's head (its request line and header fields) the
// HTTP front takes at most. The library reads a line whole into memory
// whatever its length and keeps any number of fields, all before any hook
// of ours runs, so a head is counted as the library takes it from the
// connection (connection_stream.h): past a bound the request is answered
// with one short line and its connection closed, having held no more than
// the bound. The game's heads are a few hundred bytes, a browser's about
// one kilobyte.
#pragma once

#include <cstddef>
#include <string>

namespace DevServer {

constexpr std::size_t kMaxHeadBytes = 8 * 1024;
// Header fields, the request line apart.
constexpr std::size_t kMaxHeadFields = 100;

// One request's head as it arrives: where it ends, or why it is refused.
// A head ends with its first empty line ("\r\n\r\n"), the only end the
// library takes.
class HeadBound {
public:
    enum class State { Reading, Complete, LineTooLong, HeadTooLong, TooManyFields };

    // Before the first byte of the next request.
    void reset() { *this = HeadBound(); }
    // Takes the next bytes of the connection. Once the head is complete or
    // refused, what follows is not looked at.
    State take(const char* data, std::size_t size);
    State state() const { return mState; }
    bool refused() const { return mState != State::Reading && mState != State::Complete; }
    // The reply's status and its one line for a refused head.
    int status() const;
    std::string reason() const;

private:
    State mState = State::Reading;
    std::size_t mBytes = 0;
    std::size_t mLines = 0;   // ended so far, the request line the first
    std::size_t mMatched = 0; // bytes of "\r\n\r\n" just seen
};

}  // namespace DevServer
