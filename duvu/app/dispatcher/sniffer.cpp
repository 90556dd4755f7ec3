#include "duvu/app/dispatcher/sniffer.h"

#include "duvu/common/buf/buffered_reader.h"
#include "duvu/common/protocol/bittorrent/sniff.h"
#include "duvu/common/protocol/http/sniff.h"
#include "duvu/common/protocol/quic/sniff.h"
#include "duvu/common/protocol/tls/sniff.h"

namespace duvu::app::dispatcher {
namespace {

constexpr int kAttempts = 2;
constexpr Duration kWaitPerAttempt = 100ms;

using Sniffer = Result<SniffResult> (*)(ByteView);

std::vector<Sniffer> SniffersFor(net::Network network) {
  using namespace protocol;
  if (network == net::Network::UDP) return {quic::SniffQUIC, bittorrent::SniffUTP};
  return {http::SniffHTTP, tls::SniffTLS, bittorrent::SniffBittorrent};
}

class CachedReader final : public buf::Reader {
 public:
  explicit CachedReader(std::shared_ptr<buf::Reader> inner) : inner_(std::move(inner)) {}

  Task<Result<buf::MultiBuffer>> ReadMultiBuffer() override { return buffered_.ReadMultiBuffer(); }
  bool IsTimeoutReader() const override { return inner_->IsTimeoutReader(); }
  void Interrupt() override { inner_->Interrupt(); }

  // The start of all that has come, after one more read. The error of a failed read is met again by the next.
  Task<Bytes> Peek() {
    buf::MultiBuffer& held = buffered_.Held();
    if (auto more = co_await inner_->ReadMultiBufferTimeout(kWaitPerAttempt))
      held.MergeMulti(std::move(*more));
    Bytes start(std::min(held.Len(), buf::kSize));
    held.Copy(start);
    co_return start;
  }

 private:
  std::shared_ptr<buf::Reader> inner_;
  buf::BufferedReader buffered_{*inner_};
};

}  // namespace

Task<Result<SniffResult>> Sniff(transport::Link& link, net::Network network) {
  const auto reader = std::make_shared<CachedReader>(std::move(link.Reader));
  link.Reader = reader;
  std::vector<Sniffer> undecided = SniffersFor(network);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const Bytes data = co_await reader->Peek();
    if (data.empty()) continue;
    for (const Sniffer sniffer : std::exchange(undecided, {})) {
      Result<SniffResult> result = sniffer(data);
      if (result) co_return result;
      if (result.error() == ErrNotEnoughInfo) undecided.push_back(sniffer);
    }
    if (undecided.empty() || data.size() == buf::kSize) co_return Fail("unknown content");
  }
  co_return Fail("timeout on sniffing");
}

}  // namespace duvu::app::dispatcher
