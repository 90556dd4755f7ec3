// The values of the outbound's extra fields are templates: "{{.Source}}" and "{{.Target}}" print the two ends
// of the connection, and ".Address", ".Port" or ".Network" after either prints that part.
#pragma once

#include "duvu/common/net/destination.h"

namespace duvu::proxy::http {

Result<std::string> FillTemplate(std::string_view text, const net::Destination& source,
                                 const net::Destination& target);

}  // namespace duvu::proxy::http
