// The commands that call the management services of a running core over gRPC. Each parses its own flags, and
// all of its calls share one time limit.
#include <cstdio>
#include <deque>

#include <google/protobuf/util/json_util.h>

#include "duvu/app/log/command/command.pb.h"
#include "duvu/app/proxyman/command/command.pb.h"
#include "duvu/app/router/command/command.pb.h"
#include "duvu/app/stats/command/command.pb.h"
#include "duvu/common/async/cancel.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/grpc/client.h"
#include "duvu/common/http2/client.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/core/config.pb.h"
#include "duvu/infra/conf/config.h"
#include "duvu/infra/conf/inbound.h"
#include "duvu/infra/conf/json/value.h"
#include "duvu/infra/conf/outbound.h"
#include "duvu/infra/conf/serial/decoders.h"
#include "duvu/main/commands/tools.h"
#include "duvu/main/confloader/external/external.h"

namespace duvu::main::commands {
namespace {

struct Shared {
  std::string server = "127.0.0.1:8080";
  int64_t timeout = 3;
  bool json = false;
};

Shared& SharedValues() {
  static Shared values;
  return values;
}

void ParseFlags(FlagSet& flags, const std::vector<std::string>& arguments) {
  Shared& shared = SharedValues();
  flags.Text({"s", "server"}, &shared.server);
  flags.Integer({"t", "timeout"}, &shared.timeout);
  flags.Switch({"json"}, &shared.json);
  if (const Result<> parsed = flags.Parse(arguments); !parsed) Fatalf(parsed.error().String());
}

Task<Result<net::ConnectionPtr>> Dial(const std::string& server) {
  const net::HostPort parts = CO_TRY(net::SplitHostPort(server));
  const net::Port port = CO_TRY(net::PortFromString(parts.Port));
  co_return co_await net::Connect(net::TCPDestination(net::ParseAddress(parts.Host), port));
}

http2::Client Connect(const std::string& server, TimePoint deadline) {
  Result<net::ConnectionPtr> connection = BlockOn(WithDeadline(deadline, Dial(server)));
  if (!connection) Fatalf("failed to dial " + server);
  return http2::Client(std::move(*connection));
}

// One connection and one time limit for all the calls of a command.
class Api {
 public:
  Api()
      : deadline_(After(std::chrono::seconds(SharedValues().timeout))),
        client_(Connect(SharedValues().server, deadline_)) {}
  Api(const Api&) = delete;
  Api& operator=(const Api&) = delete;
  ~Api() { client_.Close(); }

  template <class Reply, class Request>
  Reply Call(const char* method, const Request& request, std::string_view failure) {
    const Result<Reply> reply = BlockOn(WithDeadline(deadline_, [&]() -> Task<Result<Reply>> {
      grpc::ClientCall call(CO_TRY(client_.Open(grpc::CallHead(method, SharedValues().server))));
      co_return co_await call.template Unary<Reply>(request);
    }()));
    if (!reply) Fatalf(std::string(failure) + reply.error().String());
    return *reply;
  }

 private:
  const TimePoint deadline_;
  const http2::Client client_;
};

template <class Reply, class Request>
Reply Call(const char* method, const Request& request, std::string_view failure) {
  return Api().Call<Reply>(method, request, failure);
}

// Protocol-buffer JSON with four spaces a level.
void ShowJSONResponse(const google::protobuf::Message& reply) {
  std::string compact;
  if (!google::protobuf::util::MessageToJsonString(reply, &compact).ok()) return;
  const Result<infra::conf::json::Value> value = infra::conf::json::Parse(compact);
  if (!value) return;
  const std::string text = infra::conf::json::WriteIndented(*value);
  std::string wide;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const size_t indent = std::min(text.find_first_not_of(' ', at), end) - at;
    wide.append(indent, ' ').append(text, at, end - at).append("\n");
    at = end + 1;
  }
  while (!wide.empty() && std::isspace(static_cast<unsigned char>(wide.back()))) wide.pop_back();
  std::printf("%s\n", wide.c_str());
}

Command& ApiCommand(const char* usage, const char* short_text, const char* long_text,
                    void (*run)(Command&, const std::vector<std::string>&)) {
  // The tree's commands live as long as the process; a deque keeps their addresses.
  static std::deque<Command> commands;
  return commands.emplace_back(Command{
      .Run = [run](Command& self, std::vector<std::string> arguments) { run(self, arguments); },
      .UsageLine = usage,
      .Short = short_text,
      .Long = long_text,
      .CustomFlags = true,
  });
}

void RestartLogger(Command& command, const std::vector<std::string>& arguments) {
  ParseFlags(command.Flag, arguments);
  ShowJSONResponse(Call<app::log::command::RestartLoggerResponse>(
      "/duvu.app.log.command.LoggerService/RestartLogger", app::log::command::RestartLoggerRequest(),
      "failed to restart logger: "));
}

void Stats(Command& command, const std::vector<std::string>& arguments) {
  static std::string name;
  static bool reset = false;
  command.Flag.Text({"name"}, &name);
  command.Flag.Switch({"reset"}, &reset);
  ParseFlags(command.Flag, arguments);
  app::stats::command::GetStatsRequest request;
  request.set_name(name);
  request.set_reset(reset);
  ShowJSONResponse(Call<app::stats::command::GetStatsResponse>(
      "/duvu.app.stats.command.StatsService/GetStats", request, "failed to get stats: "));
}

void StatsQuery(Command& command, const std::vector<std::string>& arguments) {
  static std::string pattern;
  static bool reset = false;
  command.Flag.Text({"pattern"}, &pattern);
  command.Flag.Switch({"reset"}, &reset);
  ParseFlags(command.Flag, arguments);
  app::stats::command::QueryStatsRequest request;
  request.set_pattern(pattern);
  request.set_reset(reset);
  ShowJSONResponse(Call<app::stats::command::QueryStatsResponse>(
      "/duvu.app.stats.command.StatsService/QueryStats", request, "failed to query stats: "));
}

void StatsSys(Command& command, const std::vector<std::string>& arguments) {
  ParseFlags(command.Flag, arguments);
  ShowJSONResponse(Call<app::stats::command::SysStatsResponse>(
      "/duvu.app.stats.command.StatsService/GetSysStats", app::stats::command::SysStatsRequest(),
      "failed to get sys stats: "));
}

// A row: four blanks, the number in 4 columns, each value in 14.
std::string Row(size_t number, const std::string& value) {
  std::string row = "    " + std::to_string(number);
  row.resize(std::max<size_t>(row.size(), 8), ' ');
  row += value;
  row.resize(std::max<size_t>(row.size(), 8 + 14), ' ');
  return row + "\n";
}

void BalancerInfo(Command& command, const std::vector<std::string>& arguments) {
  ParseFlags(command.Flag, arguments);
  // The first argument left after the flags, so that flags may come first.
  app::router::command::GetBalancerInfoRequest request;
  if (!command.Flag.Args().empty()) request.set_tag(command.Flag.Args().front());
  const auto reply = Call<app::router::command::GetBalancerInfoResponse>(
      "/duvu.app.router.command.RoutingService/GetBalancerInfo", request,
      "failed to get health information: ");
  if (SharedValues().json) return ShowJSONResponse(reply);
  if (!reply.has_balancer()) return;
  std::string table;
  if (reply.balancer().has_override()) {
    table += "  - Selecting Override:\n" + Row(1, reply.balancer().override().target());
  }
  table += "  - Selects:\n";
  const auto& tags = reply.balancer().principle_target().tag();
  for (int i = 0; i < tags.size(); ++i) table += Row(static_cast<size_t>(i) + 1, tags[i]);
  std::fwrite(table.data(), 1, table.size(), stdout);
}

void BalancerOverride(Command& command, const std::vector<std::string>& arguments) {
  static std::string balancer;
  static bool remove = false;
  command.Flag.Text({"b", "balancer"}, &balancer);
  command.Flag.Switch({"r", "remove"}, &remove);
  ParseFlags(command.Flag, arguments);
  if (balancer.empty()) Fatalf("balancer tag not specified");
  app::router::command::OverrideBalancerTargetRequest request;
  request.set_balancertag(balancer);
  if (!remove) {
    if (command.Flag.Args().empty()) Fatalf("target not specified");
    request.set_target(command.Flag.Args().front());
  }
  Call<app::router::command::OverrideBalancerTargetResponse>(
      "/duvu.app.router.command.RoutingService/OverrideBalancerTarget", request,
      "failed to perform balancer health checks: ");
}

// The arguments left after the flags, or standard input when there are none.
std::vector<std::string> Sources(const FlagSet& flags, const char* reading) {
  if (!flags.Args().empty()) return flags.Args();
  std::printf("%s\n", reading);
  return {"stdin:"};
}

Result<std::string> LoadArg(const std::string& source) {
  return BlockOn(confloader::external::ConfigLoader(source));
}

infra::conf::Config Decode(const std::string& source, const std::string& text) {
  Result<infra::conf::Config> document = infra::conf::serial::DecodeJSONConfig(text);
  if (!document) Fatalf("failed to decode " + source + ": " + document.error().String());
  return std::move(*document);
}

template <class Detour>
std::vector<Detour> Collect(const std::vector<std::string>& sources,
                            std::vector<Detour> infra::conf::Config::* list) {
  std::vector<Detour> entries;
  for (const std::string& source : sources) {
    const Result<std::string> text = LoadArg(source);
    if (!text) Fatalf("failed to load " + source + ": " + text.error().String());
    infra::conf::Config document = Decode(source, *text);
    for (Detour& entry : document.*list) entries.push_back(std::move(entry));
  }
  return entries;
}

// Builds each entry, hands it to `fill` for the request, and adds it.
template <class Request, class Reply, class Detour, class Fill>
void AddHandlers(Command& command, const std::vector<std::string>& arguments, const char* reading,
                 std::vector<Detour> infra::conf::Config::* list, const std::string& kind, const char* method,
                 Fill fill) {
  ParseFlags(command.Flag, arguments);
  const std::vector<Detour> entries = Collect(Sources(command.Flag, reading), list);
  if (entries.empty()) Fatalf("no valid " + kind + " found");
  Api api;
  for (const Detour& entry : entries) {
    std::printf("adding: %s\n", entry.tag.c_str());
    auto built = entry.Build();
    if (!built) Fatalf("failed to build conf: " + built.error().String());
    Request request;
    fill(request, std::move(*built));
    ShowJSONResponse(api.Call<Reply>(method, request, "failed to add " + kind + ": "));
  }
}

// A source that loads names the entries of its list; one that does not is a tag itself.
template <class Request, class Reply, class Detour>
void RemoveHandlers(Command& command, const std::vector<std::string>& arguments,
                    std::vector<Detour> infra::conf::Config::* list, const std::string& kind,
                    const char* method) {
  ParseFlags(command.Flag, arguments);
  std::vector<std::string> tags;
  for (const std::string& source : Sources(command.Flag, "reading from stdin:")) {
    const Result<std::string> text = LoadArg(source);
    if (!text) {
      tags.push_back(source);
      continue;
    }
    for (const Detour& entry : Decode(source, *text).*list) tags.push_back(entry.tag);
  }
  if (tags.empty()) Fatalf("no " + kind + " to remove");
  if (kind == "inbound") {
    std::string line = "removing inbounds: [";
    for (size_t i = 0; i < tags.size(); ++i) line += (i ? " " : "") + tags[i];
    std::printf("%s]\n", line.c_str());
  }
  Api api;
  for (const std::string& tag : tags) {
    std::printf("removing: %s\n", tag.c_str());
    Request request;
    request.set_tag(tag);
    ShowJSONResponse(api.Call<Reply>(method, request, "failed to remove " + kind + ": "));
  }
}

void AddInbounds(Command& command, const std::vector<std::string>& arguments) {
  using namespace app::proxyman::command;
  AddHandlers<AddInboundRequest, AddInboundResponse>(
      command, arguments, "reading from stdin:", &infra::conf::Config::inbounds, "inbound",
      "/duvu.app.proxyman.command.HandlerService/AddInbound",
      [](AddInboundRequest& request, core::InboundHandlerConfig built) {
        *request.mutable_inbound() = std::move(built);
      });
}

void AddOutbounds(Command& command, const std::vector<std::string>& arguments) {
  using namespace app::proxyman::command;
  AddHandlers<AddOutboundRequest, AddOutboundResponse>(
      command, arguments, "Reading from STDIN", &infra::conf::Config::outbounds, "outbound",
      "/duvu.app.proxyman.command.HandlerService/AddOutbound",
      [](AddOutboundRequest& request, core::OutboundHandlerConfig built) {
        *request.mutable_outbound() = std::move(built);
      });
}

void RemoveInbounds(Command& command, const std::vector<std::string>& arguments) {
  using namespace app::proxyman::command;
  RemoveHandlers<RemoveInboundRequest, RemoveInboundResponse>(
      command, arguments, &infra::conf::Config::inbounds, "inbound",
      "/duvu.app.proxyman.command.HandlerService/RemoveInbound");
}

void RemoveOutbounds(Command& command, const std::vector<std::string>& arguments) {
  using namespace app::proxyman::command;
  RemoveHandlers<RemoveOutboundRequest, RemoveOutboundResponse>(
      command, arguments, &infra::conf::Config::outbounds, "outbound",
      "/duvu.app.proxyman.command.HandlerService/RemoveOutbound");
}

constexpr const char* kServerFlags =
    "\t-s, -server <server:port>\n\t\tThe API server address. Default 127.0.0.1:8080\n\n"
    "\t-t, -timeout <seconds>\n\t\tTimeout seconds to call API. Default 3\n\n";

}  // namespace

Command& ApiGroup() {
  static Command& command = [] -> Command& {
    static Command api{
        .UsageLine = "{{.Exec}} api",
        .Short = "Call an API in an Duvu process",
        .Long = "{{.Exec}} {{.LongName}} provides tools to manipulate Duvu via its API.\n",
    };
    static const std::string restart_long =
        std::string("Restart the logger of a running core.\n\nArguments:\n\n") + kServerFlags +
        "Example:\n\n\t{{.Exec}} {{.LongName}} --server=127.0.0.1:8080\n";
    static const std::string stats_long =
        std::string("Get statistics from a running core.\n\nArguments:\n\n") + kServerFlags +
        "\t-name <name>\n\t\tThe counter's name.\n\n"
        "\t-reset\n\t\tReset the counter after reading it.\n\n"
        "Example:\n\n\t{{.Exec}} {{.LongName}} -name \"inbound>>>api>>>traffic>>>uplink\"\n";
    static const std::string query_long =
        std::string("Query statistics from a running core.\n\nArguments:\n\n") + kServerFlags +
        "\t-pattern <pattern>\n\t\tA part of the counters' names; empty for all.\n\n"
        "\t-reset\n\t\tReset the counters after reading them.\n\n"
        "Example:\n\n\t{{.Exec}} {{.LongName}} -pattern \"counter_name\"\n";
    static const std::string sys_long =
        std::string("Get the system statistics of a running core.\n\nArguments:\n\n") + kServerFlags +
        "Example:\n\n\t{{.Exec}} {{.LongName}} --server=127.0.0.1:8080\n";
    static const std::string bi_long =
        std::string(
            "Get information of balancers, including health and selecting targets.\n\n"
            "The server's configuration must enable the RoutingService in its api section.\n\n"
            "Arguments:\n\n") +
        kServerFlags + "\t-json\n\t\tUse json output.\n\n" +
        "Example:\n\n\t{{.Exec}} {{.LongName}} --server=127.0.0.1:8080 balancer1\n";
    static const std::string bo_long =
        std::string(
            "Override the target of a balancer.\n\n"
            "The server's configuration must enable the RoutingService in its api section.\n\n"
            "Arguments:\n\n") +
        kServerFlags + "\t-b, -balancer\n\t\tTag of the balancer.\n\n" +
        "\t-r, -remove\n\t\tRemove the override.\n\n" +
        "Example:\n\n\t{{.Exec}} {{.LongName}} --server=127.0.0.1:8080 -b balancer tag\n"
        "\t{{.Exec}} {{.LongName}} --server=127.0.0.1:8080 -b balancer -r\n";
    static const std::string adi_long = std::string("Add inbounds to a running core.\n\nArguments:\n\n") +
                                        kServerFlags +
                                        "Example:\n\n\t{{.Exec}} {{.LongName}} c1.json c2.json\n";
    static const std::string ado_long = std::string("Add outbounds to a running core.\n\nArguments:\n\n") +
                                        kServerFlags +
                                        "Example:\n\n\t{{.Exec}} {{.LongName}} c1.json c2.json\n";
    static const std::string rmi_long =
        std::string("Remove inbounds, named by tag or by the files that hold them.\n\nArguments:\n\n") +
        kServerFlags + "Example:\n\n\t{{.Exec}} {{.LongName}} c1.json \"tag name\"\n";
    static const std::string rmo_long =
        std::string("Remove outbounds, named by tag or by the files that hold them.\n\nArguments:\n\n") +
        kServerFlags + "Example:\n\n\t{{.Exec}} {{.LongName}} c1.json \"tag name\"\n";
    api.Commands = {
        &ApiCommand("{{.Exec}} api restartlogger [--server=127.0.0.1:8080]", "Restart the logger",
                    restart_long.c_str(), RestartLogger),
        &ApiCommand("{{.Exec}} api stats [--server=127.0.0.1:8080] [-name '']", "Get statistics",
                    stats_long.c_str(), Stats),
        &ApiCommand("{{.Exec}} api statsquery [--server=127.0.0.1:8080] [-pattern '']", "Query statistics",
                    query_long.c_str(), StatsQuery),
        &ApiCommand("{{.Exec}} api statssys [--server=127.0.0.1:8080]", "Get system statistics",
                    sys_long.c_str(), StatsSys),
        &ApiCommand("{{.Exec}} api bi [--server=127.0.0.1:8080] [balancer]...", "balancer information",
                    bi_long.c_str(), BalancerInfo),
        &ApiCommand("{{.Exec}} api bo [--server=127.0.0.1:8080] <-b balancer> outboundTag",
                    "balancer override", bo_long.c_str(), BalancerOverride),
        &ApiCommand("{{.Exec}} api adi [--server=127.0.0.1:8080] <c1.json> [c2.json]...", "Add inbounds",
                    adi_long.c_str(), AddInbounds),
        &ApiCommand("{{.Exec}} api ado [--server=127.0.0.1:8080] <c1.json> [c2.json]...", "Add outbounds",
                    ado_long.c_str(), AddOutbounds),
        &ApiCommand("{{.Exec}} api rmi [--server=127.0.0.1:8080] <json_file|tag> [json_file] [tag]...",
                    "Remove inbounds", rmi_long.c_str(), RemoveInbounds),
        &ApiCommand("{{.Exec}} api rmo [--server=127.0.0.1:8080] <json_file|tag> [json_file] [tag]...",
                    "Remove outbounds", rmo_long.c_str(), RemoveOutbounds),
    };
    return api;
  }();
  return command;
}

}  // namespace duvu::main::commands
