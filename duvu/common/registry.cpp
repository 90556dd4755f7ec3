/*
 * Keeps one creator per record type and makes objects through it. Registration files a creator
 * under the type's descriptor, and creation looks up the record's own; nothing here locks, so
 * registration must be over before other threads look up.
 */
#include "duvu/common/registry.h"

#include <map>

#include <google/protobuf/message.h>

namespace duvu {
namespace {

using google::protobuf::Descriptor;

// Made on first use, so even a static initialiser in another file finds it ready.
std::map<const Descriptor*, ConfigCreator>& Creators() {
  static std::map<const Descriptor*, ConfigCreator> creators;
  return creators;
}

// "*dispatcher.Config" for duvu.app.dispatcher.Config.
std::string PrintedName(const Descriptor& type) {
  // In a package without a dot rfind gives npos, and npos + 1 is 0, so the whole package stays.
  const std::string& package = type.file()->package();
  return Concat("*", package.substr(package.rfind('.') + 1), ".", type.name());
}

}  // namespace

void RegisterCreator(const Descriptor* type, ConfigCreator creator) {
  if (!Creators().emplace(type, std::move(creator)).second) {
    Fatal(Fail("", PrintedName(*type), " is already registered").String());
  }
}

bool HasCreator(const google::protobuf::Message& record) {
  return Creators().contains(record.GetDescriptor());
}

Result<std::shared_ptr<Object>> CreateObject(const Context& ctx, const google::protobuf::Message& record) {
  const auto found = Creators().find(record.GetDescriptor());
  if (found == Creators().end())
    return Fail("", PrintedName(*record.GetDescriptor()), " is not registered").AtError();
  return found->second(ctx, record);
}

}  // namespace duvu
