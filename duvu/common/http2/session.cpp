#include "duvu/common/http2/session.h"

#include "duvu/common/http/read_head.h"
#include "duvu/common/http2/fields.h"
#include "duvu/common/http2/stream.h"

namespace duvu::http2 {
namespace {

// Only the streams' windows hold the peer back.
constexpr int32_t kConnectionWindow = 1 << 30;
constexpr uint32_t kMostStreams = 256;
constexpr size_t kBatchSize = 64 * 1024;
// A peer that provokes frames and does not read them is dropped at this many.
constexpr size_t kMostQueuedFrames = 10'000;
constexpr Duration kGreetingTimeout = 30s;
constexpr Duration kLinger = 5s;

Error EngineError(ssize_t code) { return Fail(nghttp2_strerror(static_cast<int>(code))); }

}  // namespace

Session::Session(net::ConnectionPtr connection, Role role, const Options& options)
    : connection_(std::move(connection)),
      role_(role),
      options_(options),
      engine_(NewEngine(*this), nghttp2_session_del) {
  const nghttp2_settings_entry settings[] = {
      role == Role::kClient ? nghttp2_settings_entry{NGHTTP2_SETTINGS_ENABLE_PUSH, 0}
                            : nghttp2_settings_entry{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, kMostStreams},
      {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, static_cast<uint32_t>(options.stream_window)},
      {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, http::kMaxHeadSize}};
  nghttp2_submit_settings(engine_.get(), NGHTTP2_FLAG_NONE, settings, std::size(settings));
  nghttp2_session_set_local_window_size(engine_.get(), NGHTTP2_FLAG_NONE, 0, kConnectionWindow);
  health_.Start(kGreetingTimeout);
  CountStreams();
  tasks_.Spawn(Run(WriteFrames()));
  tasks_.Spawn(Run(ReadFrames()));
}

Task<> Session::Run(Task<Result<>> direction) {
  const Result<> outcome = co_await direction;
  End(outcome ? Fail("connection closed by the peer") : outcome.error());
}

Task<Result<>> Session::ReadFrames() {
  for (;;) {
    auto arrived = co_await connection_->ReadMultiBuffer();
    // ErrEOF must not reach a stream, where it would pass for the clean end of a body.
    if (!arrived && arrived.error().Is(ErrEOF)) co_return {};
    const buf::MultiBuffer data = CO_TRY(std::move(arrived));
    last_heard_ = Now();
    pinged_ = false;
    for (const buf::Buffer& buffer : data) {
      const ssize_t used = nghttp2_session_mem_recv(engine_.get(), buffer.Bytes().data(), buffer.Len());
      if (used < 0) co_return EngineError(used);
    }
    if (nghttp2_session_get_outbound_queue_size(engine_.get()) > kMostQueuedFrames) {
      co_return EngineError(NGHTTP2_ERR_FLOODED);
    }
    output_ready_.WakeAll();
  }
}

Task<Result<>> Session::WriteFrames() {
  for (;;) {
    buf::MultiBuffer batch = CO_TRY(NextBatch());
    if (batch.IsEmpty()) {
      if (!nghttp2_session_want_read(engine_.get())) co_return Fail("connection shut down");
      CO_TRY(co_await output_ready_.Wait());
      continue;
    }
    writing_ = true;
    CO_TRY(co_await connection_->WriteMultiBuffer(std::move(batch)));
    writing_ = false;
    for (const StatePtr& stream : std::exchange(batch_streams_, {})) {
      stream->in_batch = false;
      stream->changed.WakeAll();
    }
  }
}

Result<buf::MultiBuffer> Session::NextBatch() {
  buf::MultiBuffer batch;
  for (size_t size = 0; size < kBatchSize;) {
    const uint8_t* frame = nullptr;
    const ssize_t length = nghttp2_session_mem_send(engine_.get(), &frame);
    if (length < 0) return EngineError(length);
    if (length == 0) break;
    batch.MergeBytes({frame, static_cast<size_t>(length)});
    size += length;
  }
  return batch;
}

void Session::CheckHealth() {
  if (!greeted_) return End(Fail("the peer sent no settings"));
  if (pinged_) return End(Fail("connection lost: no answer to PING"));
  if (options_.idle_timeout <= 0s) return;
  if (const TimePoint due = last_heard_ + options_.idle_timeout; due > Now()) return health_.StartAt(due);
  if (streams_.empty() && !options_.ping_without_streams) return health_.Start(options_.idle_timeout);
  nghttp2_submit_ping(engine_.get(), NGHTTP2_FLAG_NONE, nullptr);
  output_ready_.WakeAll();
  pinged_ = true;
  health_.Start(options_.ping_timeout);
}

void Session::CountStreams() {
  if (failure_ || options_.close_unused_after <= 0s) return;
  if (!streams_.empty()) return unused_.Stop();
  if (!unused_.Running()) unused_.Start(options_.close_unused_after);
}

void Session::Close() {
  if (failure_) return;
  if (!writing_) {
    nghttp2_submit_goaway(engine_.get(), NGHTTP2_FLAG_NONE,
                          nghttp2_session_get_last_proc_stream_id(engine_.get()), NGHTTP2_NO_ERROR, nullptr,
                          0);
    if (const auto last = NextBatch()) connection_->CloseAfter(AsBytes(last->String()));
  }
  End(ErrClosedConnection);
}

void Session::End(const Error& reason) {
  if (failure_) return;
  failure_ = reason;
  health_.Stop();
  unused_.Stop();
  tasks_.Cancel();
  connection_->Close();
  for (const auto& [id, stream] : std::exchange(streams_, {})) {
    if (!stream->over) stream->over = reason;
    stream->linger.reset();
    stream->changed.WakeAll();
  }
  for (const StatePtr& stream : std::exchange(batch_streams_, {})) stream->changed.WakeAll();
  request_arrived_.WakeAll();
}

bool Session::TakesRequests() const {
  return Alive() && nghttp2_session_check_request_allowed(engine_.get());
}

bool Session::Full() const {
  return streams_.size() >=
         nghttp2_session_get_remote_settings(engine_.get(), NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS);
}

Result<Session::StatePtr> Session::Request(const RequestHead& head, Body body) {
  if (failure_) return *failure_;
  if (!TakesRequests()) return ErrRefusedStream;
  FieldList fields(head);
  const auto pairs = fields.Pairs();
  const nghttp2_data_provider provider = BodyProvider();
  const int32_t id = nghttp2_submit_request(engine_.get(), nullptr, pairs.data(), pairs.size(),
                                            body == Body::kFollows ? &provider : nullptr, nullptr);
  if (id < 0) return EngineError(id);
  const StatePtr stream = streams_[id] = std::make_shared<StreamState>();
  stream->id = id;
  stream->head_submitted = true;
  stream->ending = body == Body::kNone;
  CountStreams();
  output_ready_.WakeAll();
  return stream;
}

Task<Result<Session::StatePtr>> Session::Accept() {
  while (unaccepted_.empty()) {
    if (failure_) co_return *failure_;
    CO_TRY(co_await request_arrived_.Wait());
  }
  StatePtr stream = std::move(unaccepted_.front());
  unaccepted_.pop_front();
  co_return stream;
}

void Session::Respond(StreamState& stream, const ResponseHead& head, Body body) {
  Require(!std::exchange(stream.head_submitted, true), "http2: second response");
  if (stream.over) return;
  if (body == Body::kNone) stream.ending = true;
  FieldList fields(head);
  const auto pairs = fields.Pairs();
  const nghttp2_data_provider provider = BodyProvider();
  const int failure = nghttp2_submit_response(engine_.get(), stream.id, pairs.data(), pairs.size(),
                                              body == Body::kFollows ? &provider : nullptr);
  if (failure) Reset(stream, NGHTTP2_INTERNAL_ERROR, EngineError(failure));
  output_ready_.WakeAll();
}

void Session::Resume(StreamState& stream) {
  if (stream.over) return;
  nghttp2_session_resume_data(engine_.get(), stream.id);
  output_ready_.WakeAll();
}

void Session::Consumed(StreamState& stream, size_t size) {
  if (stream.over || stream.end_received) return;
  nghttp2_session_consume_stream(engine_.get(), stream.id, size);
  if (nghttp2_session_want_write(engine_.get())) output_ready_.WakeAll();
}

void Session::Reset(StreamState& stream, uint32_t code, const Error& reason) {
  if (stream.over) return;
  stream.over = reason;
  stream.changed.WakeAll();
  nghttp2_submit_rst_stream(engine_.get(), NGHTTP2_FLAG_NONE, stream.id, code);
  output_ready_.WakeAll();
}

void Session::Abandon(StreamState& stream) {
  stream.abandoned = true;
  stream.received = {};
  stream.changed.WakeAll();
  WindDown(stream);
}

void Session::WindDown(StreamState& stream) {
  if (!stream.abandoned || !stream.end_sent || stream.end_received || stream.over) return;
  if (role_ == Role::kServer) return Reset(stream, NGHTTP2_NO_ERROR, ErrClosedConnection);
  // A client's reset makes a web server in between drop what it has not passed on yet, so give it time.
  stream.linger.emplace([this, &stream] { Reset(stream, NGHTTP2_CANCEL, ErrClosedConnection); });
  stream.linger->Start(kLinger);
}

}  // namespace duvu::http2
