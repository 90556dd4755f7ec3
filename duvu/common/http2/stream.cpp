#include "duvu/common/http2/stream.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/http/body.h"
#include "duvu/common/http2/session.h"

namespace duvu::http2 {
namespace {

// What is handed out is granted to the peer again, so a read takes only a small part of the window.
constexpr size_t kMostPerRead = 8 * buf::kSize;

}  // namespace

Stream::Stream(std::shared_ptr<Session> session, std::shared_ptr<StreamState> state)
    : session_(std::move(session)), state_(std::move(state)) {}

const RequestHead& Stream::Request() const { return state_->request; }

void Stream::Respond(const ResponseHead& head, Body body) { session_->Respond(*state_, head, body); }

Task<Result<ResponseHead>> Stream::Response() {
  while (!state_->response) {
    if (state_->abandoned) co_return ErrClosedConnection;
    if (state_->over) co_return *state_->over;
    CO_TRY(co_await state_->changed.Wait());
  }
  co_return *state_->response;
}

Task<Result<buf::MultiBuffer>> Stream::ReadMultiBuffer() {
  CO_TRY(co_await CheckCancelled{});
  while (state_->received.IsEmpty()) {
    if (state_->abandoned) co_return ErrClosedConnection;
    if (state_->end_received) co_return ErrEOF;
    if (state_->over) co_return *state_->over;
    CO_TRY(co_await state_->changed.Wait());
  }
  buf::MultiBuffer data = state_->received.SplitSize(kMostPerRead);
  session_->Consumed(*state_, data.Len());
  co_return data;
}

Task<Result<std::string>> Stream::ReadAll(size_t limit) {
  std::string all;
  for (;;) {
    auto data = co_await ReadMultiBuffer();
    if (!data && data.error() == ErrEOF) co_return all;
    all += CO_TRY(std::move(data)).String();
    if (all.size() > limit) co_return http::ErrBodyTooLarge;
  }
}

const http::Header& Stream::Trailers() const { return state_->received_trailers; }

Task<Result<>> Stream::WriteMultiBuffer(buf::MultiBuffer data) {
  const auto lock = CO_TRY(co_await writing_.Lock());
  if (state_->over) co_return *state_->over;
  if (state_->ending) co_return ErrClosedPipe;
  Require(state_->head_submitted, "http2: write before the response");
  state_->unsent.MergeMulti(std::move(data));
  session_->Resume(*state_);
  while (!state_->unsent.IsEmpty() || state_->in_batch) {
    if (state_->abandoned) co_return ErrClosedConnection;
    if (state_->over && (!state_->unsent.IsEmpty() || !session_->Alive())) co_return *state_->over;
    CO_TRY(co_await state_->changed.Wait());
  }
  co_return {};
}

void Stream::Finish(buf::MultiBuffer last, http::Header trailers) {
  if (std::exchange(state_->ending, true)) return;
  state_->unsent.MergeMulti(std::move(last));
  state_->unsent_trailers = std::move(trailers);
  session_->Resume(*state_);
}

Task<Result<>> Stream::CloseWrite() {
  const auto lock = CO_TRY(co_await writing_.Lock());
  Finish();
  co_return {};
}

void Stream::Close() {
  if (state_->abandoned) return;
  // A clean end would pass an unanswered request or half a write off as complete.
  if (!state_->head_submitted || (!state_->ending && !state_->unsent.IsEmpty())) return Interrupt();
  Finish();
  session_->Abandon(*state_);
}

void Stream::Interrupt() {
  session_->Reset(*state_, NGHTTP2_CANCEL, ErrClosedConnection);
  session_->Abandon(*state_);
}

Task<Result<>> Stream::WaitClosed() {
  while (!state_->over && !state_->abandoned) CO_TRY(co_await state_->changed.Wait());
  co_return {};
}

net::Destination Stream::LocalAddr() const { return session_->Connection().LocalAddr(); }

net::Destination Stream::RemoteAddr() const { return session_->Connection().RemoteAddr(); }

}  // namespace duvu::http2
