#include "duvu/common/mux/client.h"

#include <algorithm>

#include "duvu/common/buf/copy.h"
#include "duvu/transport/pipe/pipe.h"

namespace duvu::mux {
namespace {

// So long a session waits for data to travel in the frame that opens it.
constexpr Duration kFirstPayloadWait = 100ms;
constexpr Duration kIdleCheckInterval = 16s;
constexpr int32_t kPipeLimit = 64 * 1024;
constexpr int kMostPicks = 16;

Task<Result<>> WriteFirstPayload(buf::Reader& input, Writer& writer) {
  const Result<> copied = co_await buf::CopyOnceTimeout(input, writer, kFirstPayloadWait);
  if (copied || (copied.error() != buf::ReadTimeoutError && copied.error() != buf::NotTimeoutReaderError))
    co_return copied;
  co_return co_await writer.WriteMultiBuffer({});
}

}  // namespace

ClientWorker::ClientWorker(transport::Link link, ClientStrategy strategy)
    : strategy_(strategy), sessions_(std::move(link)) {
  tasks_.Spawn(FetchOutput());
  tasks_.Spawn(Monitor());
}

bool ClientWorker::IsFull() const {
  return IsClosing() || Closed() ||
         (strategy_.MaxConcurrency > 0 && ActiveConnections() >= strategy_.MaxConcurrency);
}

bool ClientWorker::Dispatch(const Context& ctx, const transport::Link& link) {
  const auto id = sessions_.NextID();
  if (IsFull() || !id) return false;
  const net::Destination& target = ctx.Outbound->Target;
  const auto session = std::make_shared<Session>(*id, link, TransferTypeOf(target));
  sessions_.Add(session, FetchInput(ctx, session, target));
  return true;
}

Task<Result<>> ClientWorker::FetchInput(Context ctx, SessionPtr session, net::Destination target) {
  LogInfo(ctx, "dispatching request to ", target);
  Writer writer(sessions_.SharedWriter(),
                {.Target = std::move(target),
                 .SessionID = session->ID,
                 .SessionStatus = SessionStatus::New,
                 .GlobalID = xudp::GetGlobalID(ctx)},
                session->TransferType);
  buf::Reader& input = *session->Link.Reader;
  Result<> sent = Wrap(co_await WriteFirstPayload(input, writer), "failed to write first payload");
  if (sent) sent = Wrap(co_await buf::Copy(input, writer), "failed to fetch all input");
  if (!sent) WriteToLog(sent.error(), ctx);
  co_return sent;
}

Task<Result<>> ClientWorker::ReadFrames() {
  for (;;) {
    const FrameMetadata frame =
        CO_TRY(Wrap(co_await FrameMetadata::Unmarshal(sessions_.Frames()), "failed to read metadata"));
    CO_TRY(CheckStatus(frame));
    CO_TRY(Wrap(co_await sessions_.HandleFrame(frame, "failed to write to downstream. closing session "),
                "failed to process data"));
  }
}

Task<> ClientWorker::FetchOutput() {
  const Error end = (co_await ReadFrames()).error();
  if (!end.Is(ErrEOF) && !Closed()) WriteToLog(end);
  sessions_.Close();
}

Task<Result<>> ClientWorker::Monitor() {
  do {
    CO_TRY(co_await Sleep(kIdleCheckInterval));
  } while (ActiveConnections() > 0);
  sessions_.Close();
  co_return {};
}

Result<> Dispatch(WorkerPicker& picker, const Context& ctx, const transport::Link& link) {
  for (int pick = 0; pick < kMostPicks; ++pick) {
    if (TRY(picker.PickAvailable())->Dispatch(ctx, link)) return {};
  }
  return Fail("unable to find an available mux client").AtWarning();
}

Result<ClientWorker*> ClientManager::PickAvailable() {
  if (closed_) return Fail("mux client is closed");
  if (const auto found = std::ranges::find(workers_, false, &ClientWorker::IsFull); found != workers_.end()) {
    // Moving it to the back spreads the sessions over the workers.
    std::swap(*found, workers_.back());
    return workers_.back().get();
  }
  std::erase_if(workers_, std::mem_fn(&ClientWorker::Closed));
  auto [ours, theirs] = transport::pipe::NewLinkPair({.SizeLimit = kPipeLimit});
  workers_.push_back(std::make_unique<ClientWorker>(std::move(ours), strategy_));
  connections_.Spawn(Carry(std::move(theirs)));
  TRY(cleanup_.Start());
  return workers_.back().get();
}

Task<> ClientManager::Carry(transport::Link link) {
  if (const Result<> carried = co_await carrier_(link); !carried) {
    WriteToLog(Fail("failed to handler mux client connection").Base(carried.error()));
  }
  // The worker delivers the frames that have arrived, and closes when it meets this end.
  link.Writer->Close();
  link.Reader->Interrupt();
}

void ClientManager::Close() {
  closed_ = true;
  cleanup_.Close();
  connections_.Abort();
  // Their sessions end with them.
  workers_.clear();
}

Result<> ClientManager::Cleanup() {
  if (workers_.empty()) return Fail("no worker");
  std::erase_if(workers_, std::mem_fn(&ClientWorker::Closed));
  return {};
}

}  // namespace duvu::mux
