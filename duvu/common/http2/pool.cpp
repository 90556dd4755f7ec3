/*
 * Spreads requests over connections, and dials only when Usable finds none that still takes
 * requests and has room. Fetch runs one exchange and repeats it at most once, on whatever
 * connection Connect then gives. Connect lets one caller dial at a time; those waiting behind it
 * can share its connection or its failure.
 */
#include "duvu/common/http2/pool.h"

#include "duvu/common/async/cancel.h"
#include "duvu/common/async/defer.h"

namespace duvu::http2 {
namespace {

Task<Result<Fetched>> Exchange(const Client& client, const RequestHead& head, ByteView body, size_t limit) {
  const StreamPtr stream = CO_TRY(client.Open(head, body.empty() ? Body::kNone : Body::kFollows));
  Defer give_up([&] { stream->Interrupt(); });
  stream->Finish(buf::MultiBuffer::FromBytes(body));
  Fetched fetched;
  fetched.head = CO_TRY(co_await stream->Response());
  fetched.body = CO_TRY(co_await stream->ReadAll(limit));
  co_return fetched;
}

}  // namespace

Task<Result<StreamPtr>> Pool::Open(const RequestHead& head, const Dial& dial, Body body) {
  const Client client = CO_TRY(co_await Connect(dial));
  co_return client.Open(head, body);
}

Task<Result<Fetched>> Pool::Fetch(const RequestHead& head, ByteView body, const Dial& dial, size_t limit) {
  const Client first = CO_TRY(co_await Connect(dial));
  auto fetched = co_await Exchange(first, head, body, limit);
  // A failure stands if the connection still takes requests and the stream was not refused, as
  // when the body exceeds `limit`.
  if (fetched || (first.TakesRequests() && !fetched.error().Is(ErrRefusedStream))) co_return fetched;
  const Client second = CO_TRY(co_await Connect(dial));
  co_return co_await Exchange(second, head, body, limit);
}

void Pool::Close() {
  for (const Client& client : std::exchange(clients_, {})) client.Close();
}

std::optional<Client> Pool::Usable() {
  std::erase_if(clients_, [](const Client& client) { return !client.TakesRequests(); });
  for (const Client& client : clients_) {
    if (!client.Full()) return client;
  }
  return std::nullopt;
}

Task<Result<Client>> Pool::Connect(const Dial& dial) {
  if (auto client = Usable()) co_return *client;
  // If the count goes from 4 to 5 while this caller waits for the lock, another caller's dial has
  // failed, and its error is returned without a new dial.
  const uint64_t failed_before = failed_dials_;
  const auto lock = CO_TRY(co_await dialing_.Lock());
  if (auto client = Usable()) co_return *client;
  // Otherwise those in line would each wait out a dead server in turn.
  if (failed_dials_ != failed_before) co_return *last_failure_;

  auto connection = co_await dial();
  if (connection) co_return clients_.emplace_back(std::move(*connection), options_);
  // A dial that its caller gave up says nothing about the server.
  if (co_await CheckCancelled{}) {
    ++failed_dials_;
    // Set whenever the count goes up, so a caller that sees a new count finds an error here.
    last_failure_ = connection.error();
  }
  co_return connection.error();
}

}  // namespace duvu::http2
