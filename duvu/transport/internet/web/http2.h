// What the transports share whose connections are streams of HTTP/2.
#pragma once

#include <map>

#include "duvu/common/http2/pool.h"
#include "duvu/transport/internet/web/origin.h"

namespace duvu::transport::internet::web {

// From time-outs in seconds. Zero means no PING, and the usual wait for its answer.
http2::Options HealthChecks(int32_t idle_timeout, int32_t health_check_timeout);

// Opens streams on connections that are kept for each destination.
class StreamOpener {
 public:
  StreamOpener(OriginDialer origin, const http2::Options& options)
      : origin_(std::move(origin)), options_(options) {}

  // Fills in the head's scheme, and its authority if that is empty. It does not wait for the response, which
  // would cost every connection a round trip.
  Task<Result<http2::StreamPtr>> Open(Context ctx, net::Destination destination, http2::RequestHead head);
  void CloseConnections();

 private:
  const OriginDialer origin_;
  const http2::Options options_;
  std::map<net::Destination, http2::Pool> pools_;
};

// Takes the stream, responds and gives the connection; or leaves it, to be answered with 404, and gives none.
using AcceptStream = std::function<net::ConnectionPtr(http2::StreamPtr&)>;

Result<ListenerPtr> ListenStreams(const net::Destination& local, const MemoryStreamConfig& stream,
                                  const http2::Options& options, AcceptStream accept);

}  // namespace duvu::transport::internet::web
