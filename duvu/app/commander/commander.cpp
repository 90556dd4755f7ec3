#include "duvu/app/commander/commander.h"

#include <algorithm>
#include <set>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include "duvu/app/commander/config.pb.h"
#include "duvu/app/commander/reflection.pb.h"
#include "duvu/app/commander/service.h"
#include "duvu/common/async/task_group.h"
#include "duvu/common/net/cnc/connection.h"
#include "duvu/common/net/socket/socket.h"
#include "duvu/common/serial/typed_message.h"
#include "duvu/core/instance.h"
#include "duvu/features/outbound/outbound.h"

namespace duvu::app::commander {
namespace {

namespace reflection = ::grpc::reflection::v1alpha;

// The server and the services whose calls it holds, for as long as any connection needs them.
struct Served {
  grpc::Server server;
  std::vector<std::shared_ptr<Service>> services;
};

// Each routed connection is one HTTP/2 connection to the server.
class Outbound final : public features::outbound::Handler {
 public:
  Outbound(std::string tag, std::shared_ptr<const Served> served)
      : tag_(std::move(tag)), served_(std::move(served)) {}

  const std::string& Tag() const override { return tag_; }

  Task<> Dispatch(Context, transport::Link link) override {
    const Error end =
        co_await served_->server.Serve(cnc::NewConnection({.Output = link.Reader, .Input = link.Writer}));
    if (!end.Is(ErrEOF) && !end.Is(ErrCanceled)) LogDebug("management connection ends: ", end.String());
  }

 private:
  const std::string tag_;
  const std::shared_ptr<const Served> served_;
};

// The file that defines the symbol, and all that it imports, each once.
void AddFileWithImports(const google::protobuf::FileDescriptor& file, std::set<std::string>& sent,
                        reflection::FileDescriptorResponse& response) {
  if (!sent.insert(file.name()).second) return;
  google::protobuf::FileDescriptorProto proto;
  file.CopyTo(&proto);
  response.add_file_descriptor_proto(proto.SerializeAsString());
  for (int i = 0; i < file.dependency_count(); ++i) AddFileWithImports(*file.dependency(i), sent, response);
}

std::string AliasFileName(const std::string& alias) { return alias + ".alias.proto"; }

// The alias that is `symbol` or has it as a method, or the end of the list.
std::map<std::string, std::string>::const_iterator FindAlias(const grpc::Server& server,
                                                             const std::string& symbol) {
  return std::ranges::find_if(server.Aliases(), [&symbol](const auto& alias) {
    return symbol == alias.first || symbol.starts_with(alias.first + ".");
  });
}

// The alias has no file that defines it, so it is described by one of its own: the service under its other
// name, over the messages of the file that it imports.
void AddAliasFile(const std::string& alias, const google::protobuf::ServiceDescriptor& service,
                  std::set<std::string>& sent, reflection::FileDescriptorResponse& response) {
  google::protobuf::FileDescriptorProto proto;
  proto.set_name(AliasFileName(alias));
  proto.set_syntax("proto3");
  const size_t dot = alias.rfind('.');
  if (dot != std::string::npos) proto.set_package(alias.substr(0, dot));
  proto.add_dependency(service.file()->name());
  google::protobuf::ServiceDescriptorProto& described = *proto.add_service();
  service.CopyTo(&described);
  described.set_name(dot == std::string::npos ? alias : alias.substr(dot + 1));
  sent.insert(proto.name());
  response.add_file_descriptor_proto(proto.SerializeAsString());
  AddFileWithImports(*service.file(), sent, response);
}

reflection::ServerReflectionResponse Reflect(const grpc::Server& server,
                                             const reflection::ServerReflectionRequest& request) {
  const auto& pool = *google::protobuf::DescriptorPool::generated_pool();
  reflection::ServerReflectionResponse response;
  response.set_valid_host(request.host());
  *response.mutable_original_request() = request;
  const google::protobuf::FileDescriptor* file = nullptr;
  auto alias = server.Aliases().end();
  switch (request.message_request_case()) {
    case reflection::ServerReflectionRequest::kListServices:
      for (const std::string& name : server.Services()) {
        response.mutable_list_services_response()->add_service()->set_name(name);
      }
      return response;
    case reflection::ServerReflectionRequest::kFileByFilename:
      file = pool.FindFileByName(request.file_by_filename());
      alias = std::ranges::find_if(server.Aliases(), [&request](const auto& entry) {
        return AliasFileName(entry.first) == request.file_by_filename();
      });
      break;
    case reflection::ServerReflectionRequest::kFileContainingSymbol:
      file = pool.FindFileContainingSymbol(request.file_containing_symbol());
      if (!file) alias = FindAlias(server, request.file_containing_symbol());
      break;
    case reflection::ServerReflectionRequest::kFileContainingExtension: {
      const auto& wanted = request.file_containing_extension();
      if (const auto* type = pool.FindMessageTypeByName(wanted.containing_type())) {
        if (const auto* field = pool.FindExtensionByNumber(type, wanted.extension_number()))
          file = field->file();
      }
      break;
    }
    case reflection::ServerReflectionRequest::kAllExtensionNumbersOfType:
      if (const auto* type = pool.FindMessageTypeByName(request.all_extension_numbers_of_type())) {
        auto& numbers = *response.mutable_all_extension_numbers_response();
        numbers.set_base_type_name(type->full_name());
        std::vector<const google::protobuf::FieldDescriptor*> extensions;
        pool.FindAllExtensions(type, &extensions);
        for (const auto* extension : extensions) numbers.add_extension_number(extension->number());
        return response;
      }
      break;
    default:
      break;
  }
  const google::protobuf::ServiceDescriptor* aliased =
      alias == server.Aliases().end() ? nullptr : pool.FindServiceByName(alias->second);
  std::set<std::string> sent;
  if (file) {
    AddFileWithImports(*file, sent, *response.mutable_file_descriptor_response());
  } else if (aliased) {
    AddAliasFile(alias->first, *aliased, sent, *response.mutable_file_descriptor_response());
  } else {
    auto& error = *response.mutable_error_response();
    error.set_error_code(static_cast<int>(grpc::Code::NotFound));
    error.set_error_message("not found");
  }
  return response;
}

// Answers about whichever services the server has when asked, itself included.
class ReflectionService final : public Service {
 public:
  void Register(grpc::Server& server) override {
    const grpc::Server::Method method = [&server](grpc::ServerCall& call) -> Task<Result<>> {
      for (;;) {
        auto request = co_await call.Receive<reflection::ServerReflectionRequest>();
        if (!request && request.error() == ErrEOF) co_return Result<>();
        CO_TRY(request);
        CO_TRY(co_await call.Send(Reflect(server, *request)));
      }
    };
    // Both versions of the service speak the same messages.
    server.Add("/grpc.reflection.v1alpha.ServerReflection/ServerReflectionInfo", method);
    server.AddAlias("grpc.reflection.v1.ServerReflection", "grpc.reflection.v1alpha.ServerReflection");
  }
};

class Commander final : public features::Feature {
 public:
  static Result<std::shared_ptr<Commander>> New(const Context& ctx, const Config& config) {
    auto commander = std::make_shared<Commander>();
    commander->tag_ = config.tag();
    if (!config.listen().empty()) {
      commander->listen_ =
          TRY(Wrap(net::ParseDestination(config.listen()), "invalid listen address ", config.listen()));
      commander->listen_.Network = net::Network::TCP;
    }
    for (const auto& typed : config.service()) {
      const auto settings = TRY(serial::GetInstance(typed));
      auto service = std::dynamic_pointer_cast<Service>(TRY(CreateObject(ctx, *settings)));
      if (!service) return Fail("not a Service.");
      commander->services_.push_back(std::move(service));
    }
    TRY(core::MustFromContext(ctx).RequireFeatures<features::outbound::Manager>(
        [&self = *commander](features::outbound::Manager& manager) -> Result<> {
          self.outbounds_ = &manager;
          return {};
        }));
    return commander;
  }

  Result<> Start() override {
    auto served = std::make_shared<Served>();
    served->services = services_;
    for (const auto& service : services_) service->Register(served->server);
    if (listen_.IsValid()) {
      listener_ = TRY(Wrap(net::Listen(listen_), "failed to listen on ", listen_.String()));
      LogInfo("management server listening on ", listener_->LocalAddr().String());
      tasks_.Spawn(Accept(*listener_, served));
    }
    if (tag_.empty()) return {};
    // Whatever outbound the configuration has under this tag gives way to the server.
    if (outbounds_->GetHandler(tag_)) TRY(outbounds_->RemoveHandler(tag_));
    return outbounds_->AddHandler(std::make_shared<Outbound>(tag_, std::move(served)));
  }

  Result<> Close() override {
    tasks_.Abort();
    if (listener_) listener_->Close();
    return {};
  }

 private:
  static Task<> Accept(net::Listener& listener, std::shared_ptr<const Served> served) {
    TaskGroup connections;
    for (;;) {
      auto connection = co_await listener.Accept();
      if (!connection) co_return;
      connections.Spawn([served, connection = std::move(*connection)]() mutable -> Task<> {
        (void)co_await served->server.Serve(std::move(connection));
      });
    }
  }

  std::string tag_;
  net::Destination listen_;
  std::unique_ptr<net::Listener> listener_;
  std::vector<std::shared_ptr<Service>> services_;
  features::outbound::Manager* outbounds_ = nullptr;
  TaskGroup tasks_;
};

}  // namespace

void Register() {
  RegisterConfig<Config>(Commander::New);
  RegisterConfig<ReflectionConfig>(
      [](const Context&, const ReflectionConfig&) { return std::make_shared<ReflectionService>(); });
}

}  // namespace duvu::app::commander
