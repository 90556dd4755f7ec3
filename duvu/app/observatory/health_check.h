// What both observatories send: HTTP requests that leave through one outbound of the core, past the routing
// rules, so that they test that outbound and whatever lies behind it.
#pragma once

#include <string>

#include "duvu/common/http/client.h"
#include "duvu/common/session/session.h"

namespace duvu::app::observatory {

// Where a check goes when the settings name no URL: a public host that answers with 204 and no body.
inline constexpr std::string_view kDefaultProbeURL = "https://cp.cloudflare.com/generate_204";

// The connections go through the outbound with the tag, under `ctx`, which must carry the instance. The first
// answer is the outcome: redirects are not followed.
http::Client NewTaggedClient(Context ctx, std::string tag);

// How long a request with the method took, up to the head of the answer; its body is not read. Any status is
// a success.
Task<Result<Duration>> TimeRequest(http::Client& client, std::string method, std::string url, Duration limit);

}  // namespace duvu::app::observatory
