// How each kind of name server is made. A server given a dispatcher sends its queries through the core's
// routing; one without dials on its own.
#pragma once

#include <memory>

#include "duvu/app/dns/server.h"
#include "duvu/common/http/url.h"
#include "duvu/features/routing/dispatcher.h"

namespace duvu::app::dns {

using features::routing::Dispatcher;

// Picks the kind from the configured address: a URL whose scheme names it, "localhost", "fakedns", or else
// a UDP server.
Result<std::unique_ptr<Server>> NewServer(const net::Destination& destination, Dispatcher& dispatcher,
                                          ServerStrategy strategy);

std::unique_ptr<Server> NewClassicNameServer(net::Destination address, Dispatcher& dispatcher);
std::unique_ptr<Server> NewLocalNameServer();
std::unique_ptr<Server> NewFakeDNSServer();
Result<std::unique_ptr<Server>> NewTCPNameServer(const http::Url& url, Dispatcher* dispatcher,
                                                 ServerStrategy strategy);
Result<std::unique_ptr<Server>> NewDoHNameServer(const http::Url& url, Dispatcher* dispatcher,
                                                 ServerStrategy strategy);
// Named by the URL as it was written.
Result<std::unique_ptr<Server>> NewQUICNameServer(const http::Url& url, std::string text,
                                                  ServerStrategy strategy);

// The destination of a URL's host and port, the port 53 unless given.
net::Destination HostDestination(const http::Url& url, uint16_t default_port, net::Network network);

}  // namespace duvu::app::dns
