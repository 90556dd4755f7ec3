#include "duvu/common/mux/session.h"

#include "duvu/common/async/defer.h"

namespace duvu::mux {

Task<Result<>> Session::AwaitRelease() {
  while (reading_) CO_TRY(co_await released_.Wait());
  co_return {};
}

std::optional<uint16_t> SessionManager::NextID() const {
  if (sessions_.size() > UINT16_MAX) return std::nullopt;
  uint16_t id = count_ + 1;
  while (sessions_.contains(id)) ++id;
  return id;
}

void SessionManager::Add(const SessionPtr& session, Task<Result<>> send) {
  if (closed_) return CloseSession(*session);
  ++count_;
  if (const SessionPtr earlier = std::exchange(sessions_[session->ID], session)) {
    earlier->displaced_ = true;
    earlier->stop_reading_.Stop();
    CloseSession(*earlier);
  }
  senders_.Spawn(Send(session, std::move(send)));
}

Task<> SessionManager::Send(SessionPtr session, Task<Result<>> send) {
  Result<> sent;
  {
    session->reading_ = true;
    Defer release([&] {
      session->reading_ = false;
      session->released_.WakeAll();
    });
    sent = co_await WithStop(session->stop_reading_.Token(), std::move(send));
  }
  // A detached session was only stopped; nothing has gone wrong with it.
  if (!session->displaced_)
    co_await WriteEnd(SharedWriter(), session->ID, !sent && !sent.error().Is(ErrCanceled));
  Remove(session);
}

void SessionManager::CloseSession(Session& session) {
  if (std::exchange(session.closed_, true)) return;
  if (session.Detach) {
    session.stop_reading_.Stop();
    session.Detach();
  } else {
    session.Link.Reader->Interrupt();
    session.Link.Writer->Close();
  }
}

void SessionManager::Remove(const SessionPtr& session) {
  CloseSession(*session);
  if (const auto entry = sessions_.find(session->ID); entry != sessions_.end() && entry->second == session) {
    sessions_.erase(entry);
  }
}

void SessionManager::Close() {
  if (std::exchange(closed_, true)) return;
  for (const auto& [id, session] : std::exchange(sessions_, {})) CloseSession(*session);
  senders_.Abort();
  link_.Writer->Close();
  link_.Reader->Interrupt();
}

Task<Result<>> SessionManager::HandleFrame(const FrameMetadata& frame, std::string_view write_failure) {
  const auto entry = sessions_.find(frame.SessionID);
  const SessionPtr session = entry != sessions_.end() && !entry->second->closed_ ? entry->second : nullptr;
  if (frame.SessionStatus == SessionStatus::Keep && frame.Option.Has(kOptionData)) {
    if (session) co_return co_await Deliver(frame, session, write_failure);
    // In a task of its own: while this end waits for room to write, it must go on reading what the peer
    // writes.
    if (!refusing_.contains(frame.SessionID))
      senders_.Spawn(Refuse(*refusing_.insert(frame.SessionID).first));
  }
  if (frame.SessionStatus == SessionStatus::End && session) CloseSession(*session);
  CO_TRY(co_await ReadData(frames_, frame, protocol::TransferType::Stream));
  co_return {};
}

Task<> SessionManager::Refuse(uint16_t id) {
  // A session that is still listed sends its own End frame.
  if (!sessions_.contains(id)) co_await WriteEnd(SharedWriter(), id, false);
  refusing_.erase(id);
}

Task<Result<>> SessionManager::Deliver(const FrameMetadata& frame, SessionPtr session,
                                       std::string_view write_failure) {
  buf::MultiBuffer data = CO_TRY(co_await ReadData(frames_, frame, session->TransferType));
  const Result<> written = co_await session->Link.Writer->WriteMultiBuffer(std::move(data));
  if (!written) {
    WriteToLog(Fail(write_failure, session->ID).Base(written.error()));
    CloseSession(*session);
  }
  co_return {};
}

Result<> CheckStatus(const FrameMetadata& frame) {
  if (frame.SessionStatus >= SessionStatus::New && frame.SessionStatus <= SessionStatus::KeepAlive) return {};
  return Fail("unknown status: ", frame.SessionStatus).AtError();
}

}  // namespace duvu::mux
