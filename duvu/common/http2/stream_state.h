// What a session and a Stream share about one stream. Private to this folder.
#pragma once

#include <optional>

#include "duvu/common/async/wait.h"
#include "duvu/common/buf/multi_buffer.h"
#include "duvu/common/http2/head.h"

namespace duvu::http2 {

struct StreamState {
  int32_t id = 0;

  // The header block that is arriving.
  http::Header fields;
  size_t fields_size = 0;

  RequestHead request;
  std::optional<ResponseHead> response;
  buf::MultiBuffer received;
  http::Header received_trailers;
  bool end_received = false;

  bool head_submitted = false;
  buf::MultiBuffer unsent;
  http::Header unsent_trailers;
  // Some of its data is in the batch that is being written.
  bool in_batch = false;
  bool ending = false;
  bool end_sent = false;

  // Its user has closed it.
  bool abandoned = false;
  // Why nothing more can be sent or will arrive.
  std::optional<Error> over;
  std::optional<Timer> linger;
  WaitQueue changed;
};

}  // namespace duvu::http2
