// server/protocol/request_reader.h
// The texts of request bodies, as the client's parameter classes write them:
// counted texts (u32 byte count, then the bytes) and fixed fields (char[N],
// cut at the first NUL). A read past the body fails the reader and gives "".
#pragma once

#include <cstddef>
#include <string>

#include "protocol/byte_reader.h"

namespace DevServer {

std::string readCountedText(Korrin::ByteReader& in);
std::string readFieldText(Korrin::ByteReader& in, std::size_t width);

}  // namespace DevServer
