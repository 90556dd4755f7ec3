// Merges configuration documents and writes the core's record that they build, in protobuf's wire form.
#include <cstdio>

#include "duvu/common/async/task_group.h"
#include "duvu/common/log/log.h"
#include "duvu/common/platform/system.h"
#include "duvu/core/config.pb.h"
#include "duvu/infra/conf/serial/decoders.h"
#include "duvu/main/commands/tools.h"
#include "duvu/main/confloader/external/external.h"

namespace duvu::main::commands {
namespace {

// Standard output carries the record, so the loader's log lines go to standard error.
class ToStandardError final : public log::Handler {
 public:
  void Handle(const log::Message& message) override {
    std::fprintf(stderr, "%s\n", message.String().c_str());
  }
};

}  // namespace

void RunConvert(const std::vector<std::string>& arguments, std::FILE* out) {
  if (arguments.empty()) Fatalf("empty config list");
  const log::Registration logging(std::make_shared<ToStandardError>());
  std::optional<infra::conf::Config> merged;
  for (const std::string& argument : arguments) {
    std::fprintf(stderr, "Read config: %s", argument.c_str());
    const Result<std::string> text = BlockOn(confloader::external::ConfigLoader(argument));
    if (!text) Fatalf("failed to load " + argument + ": " + text.error().String());
    Result<infra::conf::Config> document = infra::conf::serial::DecodeJSONConfig(*text);
    if (!document) Fatalf(document.error().String());
    // The first is taken whole: merging it into an empty one would lose what only a first document keeps.
    if (!merged) {
      merged = std::move(*document);
    } else {
      merged->Override(std::move(*document), argument);
    }
  }
  const Result<core::Config> built = merged->Build();
  if (!built) Fatalf(built.error().String());
  std::string wire;
  if (out == stdout) platform::MakeStandardOutputBinary();
  if (!built->SerializeToString(&wire)) Fatalf("failed to marshal proto config: unencodable record");
  if (std::fwrite(wire.data(), 1, wire.size(), out) != wire.size() || std::fflush(out) != 0) {
    Fatalf("failed to write proto config: short write");
  }
}

Command& ConvertCommand() {
  static Command command{
      .Run = [](Command&, std::vector<std::string> arguments) { RunConvert(arguments, stdout); },
      .UsageLine = "{{.Exec}} convert [json file] [json file] ...",
      .Short = "Convert multiple json config to protobuf",
      .Long =
          "Convert multiple json config to protobuf.\n\n"
          "Examples:\n\n\t{{.Exec}} {{.LongName}} config.json c1.json c2.json <url>.json\n",
  };
  return command;
}

}  // namespace duvu::main::commands
