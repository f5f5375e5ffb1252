// engine/core/xml_parse.h
// The one way any reader hands text to TinyXML. TinyXML steps by the length a
// UTF-8 lead byte announces, so text that ends inside such a sequence would
// make it step over the terminating NUL and read past the buffer: the parse
// runs on a copy padded with NUL bytes beyond the longest step. Text keeps its
// white space (a cell " Lee" stays " Lee"). Any thread.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

namespace Korrin {

// Parses `size` bytes (no NUL needed behind them; the text ends at a NUL
// among them) into `document`, replacing what it held; false when TinyXML
// reports an error (the document keeps what was read before the fault).
bool parseXml(TiXmlDocument& document, const char* data, std::size_t size,
              TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
bool parseXml(TiXmlDocument& document, const std::string& text, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
// Reads the file and parses it, line ends made "\n" first as TinyXML's own
// loader does; false when the file cannot be read or does not parse.
bool loadXmlFile(TiXmlDocument& document, const std::string& path,
                 TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

}  // namespace Korrin
