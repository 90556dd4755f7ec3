// The callbacks through which nghttp2 reports to a session. They change state and wake tasks, and never run
// anybody else's code.
#include "duvu/common/http/read_head.h"
#include "duvu/common/http2/fields.h"
#include "duvu/common/http2/session.h"
#include "duvu/common/http2/stream.h"

namespace duvu::http2 {
namespace {

// What RFC 9113 counts for each field beside its name and value.
constexpr size_t kFieldOverhead = 32;

// The type has to be checked, because the same bit means ACK on SETTINGS and PING frames.
bool EndsStream(const nghttp2_frame& frame) {
  return (frame.hd.type == NGHTTP2_HEADERS || frame.hd.type == NGHTTP2_DATA) &&
         (frame.hd.flags & NGHTTP2_FLAG_END_STREAM);
}

Error ClosingReason(uint32_t code) {
  // Pool::Fetch looks for this error and sends the request once more.
  if (code == NGHTTP2_REFUSED_STREAM) return ErrRefusedStream;
  if (code == NGHTTP2_NO_ERROR) return ErrClosedPipe;
  return Fail("stream reset: ", nghttp2_http2_strerror(code));
}

}  // namespace

// Each callback gets the session as `self`, the user data that NewEngine registers. Find looks
// streams up by id and shares their state, so a callback's copy outlives the removal from
// streams_.
struct Session::Events {
  static Session& Of(void* self) { return *static_cast<Session*>(self); }

  static StatePtr Find(void* self, int32_t id) {
    const auto found = Of(self).streams_.find(id);
    return found == Of(self).streams_.end() ? nullptr : found->second;
  }

  static int HeadersBegin(nghttp2_session*, const nghttp2_frame* frame, void* self) {
    if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
      const StatePtr stream = Of(self).streams_[frame->hd.stream_id] = std::make_shared<StreamState>();
      stream->id = frame->hd.stream_id;
      Of(self).CountStreams();
    }
    return 0;
  }

  static int FieldReceived(nghttp2_session*, const nghttp2_frame* frame, const uint8_t* name,
                           size_t name_size, const uint8_t* value, size_t value_size, uint8_t, void* self) {
    const StatePtr stream = Find(self, frame->hd.stream_id);
    if (!stream) return 0;
    // ":status" with "200" counts 7 + 3 + 32 = 42 bytes, so a great many tiny fields reach the
    // limit too.
    stream->fields_size += name_size + value_size + kFieldOverhead;
    if (stream->fields_size > http::kMaxHeadSize) {
      Of(self).Reset(*stream, NGHTTP2_ENHANCE_YOUR_CALM, Fail("header block too large"));
      // This value makes nghttp2 reset the one stream; the connection goes on.
      return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
    }
    stream->fields.Add(AsText({name, name_size}), std::string(AsText({value, value_size})));
    return 0;
  }

  static void HeadersReceived(Session& session, const StatePtr& stream, nghttp2_headers_category category) {
    // Taking the fields out and zeroing the size gives the next block on the stream, such as
    // trailers, an empty list and a full limit.
    http::Header fields = std::exchange(stream->fields, {});
    stream->fields_size = 0;
    if (category == NGHTTP2_HCAT_REQUEST) {
      stream->request = ToRequestHead(std::move(fields));
      session.unaccepted_.push_back(stream);
      session.request_arrived_.WakeAll();
    } else if (session.role_ == Role::kServer || stream->response) {
      // A server gets one request head per stream, so a later block must be trailers. A client
      // knows them by already having a response.
      stream->received_trailers = std::move(fields);
    } else if (ResponseHead head = ToResponseHead(std::move(fields)); head.status >= 200) {
      // A head below 200 is dropped and leaves `response` unset, so the next block is again taken
      // for the response.
      stream->response = std::move(head);
    }
  }

  static int FrameReceived(nghttp2_session*, const nghttp2_frame* frame, void* self) {
    Session& session = Of(self);
    // Only the first SETTINGS frame finds the flag unset, so CheckHealth is called from here once.
    if (frame->hd.type == NGHTTP2_SETTINGS && !std::exchange(session.greeted_, true)) session.CheckHealth();
    const StatePtr stream = Find(self, frame->hd.stream_id);
    if (!stream || stream->over) return 0;
    if (frame->hd.type == NGHTTP2_HEADERS) HeadersReceived(session, stream, frame->headers.cat);
    if (EndsStream(*frame)) stream->end_received = true;
    stream->changed.WakeAll();
    return 0;
  }

  static int DataReceived(nghttp2_session* engine, uint8_t, int32_t id, const uint8_t* data, size_t size,
                          void* self) {
    // Comes before the early return, because bytes for a stream that is gone or abandoned have
    // used up the shared window too. The stream's own window is not given back here, so an unread
    // stream holds up only its own sender.
    nghttp2_session_consume_connection(engine, size);
    const StatePtr stream = Find(self, id);
    if (!stream || stream->abandoned) return 0;
    stream->received.MergeBytes({data, size});
    stream->changed.WakeAll();
    return 0;
  }

  static ssize_t DataWanted(nghttp2_session* engine, int32_t id, uint8_t* room, size_t room_size,
                            uint32_t* flags, nghttp2_data_source*, void* self) {
    const StatePtr stream = Find(self, id);
    if (!stream || stream->over) return NGHTTP2_ERR_DEFERRED;
    const size_t size = stream->unsent.SplitBytes({room, room_size});
    if (size > 0 && !std::exchange(stream->in_batch, true)) Of(self).batch_streams_.push_back(stream);
    // Deferring stops nghttp2 from asking until the stream is resumed. With 20 bytes unsent and
    // room for 16, the first call gives 16; the second gives 4 and, if `ending` is set, the end as
    // well.
    if (!stream->ending || !stream->unsent.IsEmpty()) return size > 0 ? ssize_t(size) : NGHTTP2_ERR_DEFERRED;

    *flags |= NGHTTP2_DATA_FLAG_EOF;
    FieldList trailers(stream->unsent_trailers);
    if (const auto pairs = trailers.Pairs(); !pairs.empty()) {
      // With trailers the last DATA frame must not end the stream, as their HEADERS frame does
      // that. nghttp2 copies the pairs, so the list may go when this returns.
      if (nghttp2_submit_trailer(engine, id, pairs.data(), pairs.size()) != 0) {
        return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
      }
      *flags |= NGHTTP2_DATA_FLAG_NO_END_STREAM;
    }
    return size;
  }

  static int FrameSent(nghttp2_session*, const nghttp2_frame* frame, void* self) {
    if (const StatePtr stream = EndsStream(*frame) ? Find(self, frame->hd.stream_id) : nullptr) {
      stream->end_sent = true;
      Of(self).WindDown(*stream);
    }
    return 0;
  }

  static int StreamClosed(nghttp2_session*, int32_t id, uint32_t code, void* self) {
    const StatePtr stream = Find(self, id);
    if (!stream) return 0;
    // A reason recorded earlier stays; the code only fills the gap.
    if (!stream->over) stream->over = ClosingReason(code);
    stream->linger.reset();
    stream->changed.WakeAll();
    Of(self).streams_.erase(id);
    Of(self).CountStreams();
    return 0;
  }
};

nghttp2_session* Session::NewEngine(Session& session) {
  nghttp2_session_callbacks* callbacks = nullptr;
  nghttp2_option* option = nullptr;
  Require(nghttp2_session_callbacks_new(&callbacks) == 0 && nghttp2_option_new(&option) == 0,
          "out of memory");
  nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, Events::HeadersBegin);
  nghttp2_session_callbacks_set_on_header_callback(callbacks, Events::FieldReceived);
  nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, Events::FrameReceived);
  nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, Events::DataReceived);
  nghttp2_session_callbacks_set_on_frame_send_callback(callbacks, Events::FrameSent);
  nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, Events::StreamClosed);
  // Windows then reopen only through consume calls, such as the one in DataReceived.
  nghttp2_option_set_no_auto_window_update(option, 1);
  nghttp2_option_set_no_closed_streams(option, 1);

  nghttp2_session* engine = nullptr;
  const auto create =
      session.role_ == Role::kClient ? nghttp2_session_client_new2 : nghttp2_session_server_new2;
  // nghttp2 keeps the session's address as user data, so the session must not move while the
  // engine lives. It copies what it needs of the callbacks and options, which can be freed right
  // after.
  Require(create(&engine, callbacks, &session, option) == 0, "out of memory");
  nghttp2_option_del(option);
  nghttp2_session_callbacks_del(callbacks);
  return engine;
}

// The source stays empty because DataWanted finds its stream by id.
nghttp2_data_provider Session::BodyProvider() { return {.source = {}, .read_callback = Events::DataWanted}; }

}  // namespace duvu::http2
