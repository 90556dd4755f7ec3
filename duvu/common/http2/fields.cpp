/*
 * Turns heads into the flat lists of pairs that nghttp2 sends, and received fields back into
 * heads. FieldList puts the pseudo-fields in before Add appends the others, since HTTP/2 requires
 * them first. In the other direction Take removes each pseudo-field it reads, so that the ordinary
 * fields remain.
 */
#include "duvu/common/http2/fields.h"

#include <algorithm>

#include "duvu/common/text/strings.h"

namespace duvu::http2 {
namespace {

constexpr std::string_view kConnectionFields[] = {"connection",       "host",    "keep-alive",
                                                  "proxy-connection", "upgrade", "transfer-encoding"};

std::string Take(http::Header& fields, std::string_view key) {
  // Copied before Del, since Get returns a view into the stored field.
  std::string value(fields.Get(key));
  fields.Del(key);
  return value;
}

uint8_t* Raw(std::string& text) { return reinterpret_cast<uint8_t*>(text.data()); }

}  // namespace

FieldList::FieldList(const RequestHead& head) {
  fields_ = {{":method", head.method}, {":authority", head.authority}};
  if (head.method != "CONNECT")
    fields_.insert(fields_.end(), {{":scheme", head.scheme}, {":path", head.path}});
  Add(head.header);
}

FieldList::FieldList(const ResponseHead& head) {
  fields_ = {{":status", std::to_string(head.status)}};
  Add(head.header);
}

void FieldList::Add(const http::Header& header) {
  for (const auto& [key, value] : header) {
    // The lower-case name serves both the wire and the comparison with kConnectionFields, whose
    // entries are in lower case.
    std::string name = ToLower(key);
    if (std::ranges::count(kConnectionFields, name) == 0) fields_.push_back({std::move(name), value});
  }
}

std::vector<nghttp2_nv> FieldList::Pairs() {
  std::vector<nghttp2_nv> pairs;
  for (auto& [key, value] : fields_) {
    pairs.push_back({Raw(key), Raw(value), key.size(), value.size(), NGHTTP2_NV_FLAG_NONE});
  }
  return pairs;
}

RequestHead ToRequestHead(http::Header fields) {
  RequestHead head{.method = Take(fields, ":method"),
                   .scheme = Take(fields, ":scheme"),
                   .authority = Take(fields, ":authority"),
                   .path = Take(fields, ":path")};
  if (head.authority.empty()) head.authority = Take(fields, "Host");
  head.header = std::move(fields);
  return head;
}

ResponseHead ToResponseHead(http::Header fields) {
  // A missing or unreadable status becomes 0, which Events::HeadersReceived drops like any below
  // 200.
  const int status = ParseInteger<int>(Take(fields, ":status")).value_or(0);
  return {status, std::move(fields)};
}

}  // namespace duvu::http2
