/*
 * Forwards each call to a shared Session. A stream from Open is given the session too, so it can
 * go on when the Client that opened it is gone.
 */
#include "duvu/common/http2/client.h"

#include "duvu/common/http2/session.h"

namespace duvu::http2 {

Client::Client(net::ConnectionPtr connection, const Options& options)
    : session_(std::make_shared<Session>(std::move(connection), Session::Role::kClient, options)) {}

bool Client::TakesRequests() const { return session_->TakesRequests(); }

bool Client::Full() const { return session_->Full(); }

Result<StreamPtr> Client::Open(const RequestHead& head, Body body) const {
  auto state = TRY(session_->Request(head, body));
  return std::make_unique<Stream>(session_, std::move(state));
}

void Client::Close() const { session_->Close(); }

}  // namespace duvu::http2
