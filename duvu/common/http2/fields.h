// Heads as the lists of fields that are on the wire. Private to this folder.
#pragma once

#include <vector>

#include <nghttp2/nghttp2.h>

#include "duvu/common/http2/head.h"

namespace duvu::http2 {

class FieldList {
 public:
  explicit FieldList(const RequestHead& head);
  explicit FieldList(const ResponseHead& head);
  explicit FieldList(const http::Header& trailers) { Add(trailers); }

  // They point into this list.
  std::vector<nghttp2_nv> Pairs();

 private:
  void Add(const http::Header& header);

  std::vector<http::Header::Field> fields_;
};

// From received fields, pseudo-fields among them.
RequestHead ToRequestHead(http::Header fields);
ResponseHead ToResponseHead(http::Header fields);

}  // namespace duvu::http2
