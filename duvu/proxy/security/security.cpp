#include "duvu/proxy/security/security.h"

#include "duvu/transport/internet/stat/connection.h"

namespace duvu::proxy {

secure::Connection* OuterSecurity(net::Connection& conn) {
  net::Connection* layer = &conn;
  while (dynamic_cast<transport::internet::stat::CounterConnection*>(layer)) layer = layer->Inner();
  return dynamic_cast<secure::Connection*>(layer);
}

}  // namespace duvu::proxy
