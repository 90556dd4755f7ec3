// The head of an HTTP/1.x message, that is its first line and header fields, to and from text.
#pragma once

#include <string>
#include <string_view>

#include "duvu/common/errors/errors.h"
#include "duvu/common/http/header.h"

namespace duvu::http {

// String() adds no field of its own, and ends with the empty line. It writes a blank for every line break
// inside a component, so nothing that came from outside can start a field or a message.

struct RequestHead {
  std::string method = "GET";
  std::string target = "/";
  Header header;
  int minor_version = 1;

  static Result<RequestHead> Parse(std::string_view text);
  std::string String() const;
  // Whether the sender lets the connection carry another exchange.
  bool KeepAlive() const;
};

struct ResponseHead {
  int status = 200;
  Header header;
  std::string reason;  // empty is written as the status's usual phrase
  int minor_version = 1;

  static Result<ResponseHead> Parse(std::string_view text);
  std::string String() const;
  bool KeepAlive() const;
};

// As String(), for a head with any first line.
std::string HeadText(std::string_view first_line, const Header& header);

// The standard reason phrase, "Not Found" for 404; empty for a status that has none.
std::string_view StatusText(int status);

}  // namespace duvu::http
