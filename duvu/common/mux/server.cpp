#include "duvu/common/mux/server.h"

#include "duvu/common/async/defer.h"
#include "duvu/common/buf/copy.h"
#include "duvu/common/mux/xudp_table.h"
#include "duvu/core/instance.h"
#include "duvu/transport/pipe/pipe.h"

namespace duvu::mux {
namespace {

constexpr std::string_view kWriteFailure = "failed to write to downstream writer. closing session ";

// Routing happens later, and writes into the records, so no two sessions may share them.
Context SessionContext(const Context& connection, const net::Destination& target) {
  Context ctx = session::WithOwnRecords(connection);
  ctx.Access = std::make_shared<log::AccessMessage>(log::AccessMessage{.To = target.String()});
  if (ctx.Inbound && ctx.Inbound->Source.IsValid()) {
    ctx.Access->From = ctx.Inbound->Source.String();
    if (ctx.Inbound->User) ctx.Access->Email = ctx.Inbound->User->Email;
  }
  return ctx;
}

// The worker ends by itself when the inbound lets go of its side of the link.
Task<Result<>> Serve(Context ctx, features::routing::Dispatcher& dispatcher, transport::Link link) {
  ServerWorker worker(std::move(ctx), dispatcher, std::move(link));
  co_return co_await worker.Wait();
}

}  // namespace

ServerWorker::ServerWorker(Context ctx, features::routing::Dispatcher& dispatcher, transport::Link link)
    : ctx_(std::move(ctx)), dispatcher_(dispatcher), sessions_(std::move(link)) {
  reader_.Spawn(Run());
}

Task<> ServerWorker::Run() {
  Result<> handled;
  while (handled && !Closed()) handled = co_await HandleFrame();
  if (!Closed() && !handled.error().Is(ErrEOF))
    WriteToLog(Fail("unexpected EOF").Base(handled.error()), ctx_);
  Close();
}

Task<Result<>> ServerWorker::HandleFrame() {
  const FrameMetadata frame =
      CO_TRY(Wrap(co_await FrameMetadata::Unmarshal(sessions_.Frames()), "failed to read metadata"));
  CO_TRY(CheckStatus(frame));
  auto rest = frame.SessionStatus == SessionStatus::New ? HandleNew(frame)
                                                        : sessions_.HandleFrame(frame, kWriteFailure);
  co_return Wrap(co_await rest, "failed to process data");
}

Task<Result<>> ServerWorker::HandleNew(const FrameMetadata& frame) {
  LogInfo(ctx_, "received request for ", frame.Target);
  if (ctx_.AllowedNetwork != net::Network::Unknown && frame.Target.Network != ctx_.AllowedNetwork) {
    co_return Fail("unexpected network ", frame.Target.Network);
  }
  const Context ctx = SessionContext(ctx_, frame.Target);
  if (frame.GlobalID != xudp::GlobalID{}) co_return co_await BindXUDP(ctx, frame);

  transport::Link link = CO_TRY(Wrap(dispatcher_.Dispatch(ctx, frame.Target), "failed to dispatch request."));
  const auto session =
      std::make_shared<Session>(frame.SessionID, std::move(link), TransferTypeOf(frame.Target));
  sessions_.Add(session, Answer(ctx, session));
  co_return co_await sessions_.Deliver(frame, session, kWriteFailure);
}

Task<Result<>> ServerWorker::BindXUDP(Context ctx, const FrameMetadata& frame) {
  buf::MultiBuffer packet =
      CO_TRY(co_await ReadData(sessions_.Frames(), frame, protocol::TransferType::Packet));
  const std::shared_ptr<XUDP> record = XUDPTable::Of(core::MustFromContext(ctx)).Get(frame.GlobalID);
  if (record->Status == XUDP::State::Attaching) {
    WriteToLog(Fail("XUDP hit ", frame.GlobalID).Base(Error("conflict")).AtWarning(), ctx);
    co_return {};
  }
  record->Status = XUDP::State::Attaching;
  Defer give_up([&] {
    if (record->Status == XUDP::State::Attaching) record->Detach();
  });

  if (const SessionPtr earlier = record->Mux.lock()) {
    SessionManager::CloseSession(*earlier);
    CO_TRY(co_await earlier->AwaitRelease());
  }
  if (const auto link = record->Link) {
    // A copy, because the packet must open a new link if this one has ended.
    buf::MultiBuffer copy = buf::MultiBuffer::FromBytes(AsBytes(packet.String()));
    for (buf::Buffer& datagram : copy) datagram.UDP = frame.Target;
    const Result<> written = co_await link->Writer->WriteMultiBuffer(std::move(copy));
    const Error hit = Fail("XUDP hit ", frame.GlobalID);
    WriteToLog(written ? hit : hit.Base(written.error()), ctx);
    if (!written) record->Interrupt();
  }
  if (!record->Link) {
    ctx.TimeoutOnly = true;
    const auto link =
        Wrap(dispatcher_.Dispatch(ctx, frame.Target), "failed to dispatch request to ", frame.Target);
    record->Link = CO_TRY(Wrap(link, "XUDP new ", frame.GlobalID));
    (void)co_await link->Writer->WriteMultiBuffer(std::move(packet));
    LogInfo(ctx, "XUDP new ", frame.GlobalID);
  }
  // Only a table that is being closed takes the link away from a record that is attaching.
  if (!record->Link) co_return ErrClosedPipe;

  const auto session =
      std::make_shared<Session>(frame.SessionID, *record->Link, protocol::TransferType::Packet);
  session->Detach = [record] {
    if (record->Status == XUDP::State::Attached) record->Detach();
  };
  record->Mux = session;
  record->Status = XUDP::State::Attached;
  sessions_.Add(session, Answer(ctx, session));
  co_return {};
}

Task<Result<>> ServerWorker::Answer(Context ctx, SessionPtr session) {
  Writer writer(sessions_.SharedWriter(), {.SessionID = session->ID}, session->TransferType);
  const Result<> sent = co_await buf::Copy(*session->Link.Reader, writer);
  if (!sent && !sent.error().Is(ErrCanceled))
    WriteToLog(Fail("session ", session->ID, " ends.").Base(sent.error()), ctx);
  co_return sent;
}

Result<transport::Link> Server::Dispatch(Context ctx, const net::Destination& destination) {
  if (destination.Address != MarkerAddress()) return dispatcher_.Dispatch(std::move(ctx), destination);
  auto [inbound, outbound] = transport::pipe::NewLinkPair(transport::pipe::OptionsFromContext(ctx));
  TRY(DispatchLink(std::move(ctx), destination, std::move(outbound)));
  return std::move(inbound);
}

Result<> Server::DispatchLink(Context ctx, const net::Destination& destination, transport::Link link) {
  if (destination.Address != MarkerAddress())
    return dispatcher_.DispatchLink(std::move(ctx), destination, std::move(link));
  core::MustFromContext(ctx).Tasks().Spawn(Serve(ctx, dispatcher_, std::move(link)));
  return {};
}

}  // namespace duvu::mux
