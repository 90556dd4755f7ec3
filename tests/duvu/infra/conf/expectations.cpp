/*
 * Turns loaded configurations into one line of text and checks that text against tables of
 * expected parts. ExpectEach fills the frame and hands it to Load, which parses it and passes the
 * result to Show. Show prints through Print and Opener, which call each other so that typed
 * messages inside typed messages open too.
 */
#include "tests/duvu/infra/conf/expectations.h"

#include <algorithm>

#include <google/protobuf/text_format.h>
#include <re2/re2.h>

#include "duvu/common/serial/typed_message.h"

namespace duvu::infra::conf {
namespace {

using google::protobuf::Message;
using google::protobuf::TextFormat;

std::string Print(const Message& message);

class Opener : public TextFormat::MessagePrinter {
  // The cast holds because Print registers this printer for TypedMessage alone. Five characters
  // come off the type name, so "duvu.proxy.http.Account" shows as "proxy.http.Account".
  void Print(const Message& message, bool, TextFormat::BaseTextGenerator* out) const override {
    const auto& typed = static_cast<const common::serial::TypedMessage&>(message);
    out->PrintString(typed.type().substr(5) + ' ' + conf::Print(*Must(duvu::serial::GetInstance(typed))));
  }
};

std::string Print(const Message& message) {
  TextFormat::Printer printer;
  printer.SetSingleLineMode(true);
  printer.SetUseShortRepeatedPrimitives(true);
  // The printer takes ownership of the Opener.
  printer.RegisterMessagePrinter(common::serial::TypedMessage::descriptor(), new Opener);
  std::string text;
  printer.PrintToString(message, &text);
  return text;
}

}  // namespace

std::string Show(const Result<core::Config>& config) {
  std::string text = config ? Print(*config) : "error: " + config.error().String() + '$';
  RE2::GlobalReplace(&text, R"((infra|common)/[a-z/]+: )", "");
  std::ranges::replace(text, '"', '\'');
  return text;
}

std::string Load(std::string json) {
  std::ranges::replace(json, '\'', '"');
  return Show(serial::LoadJSONConfig(json));
}

void ExpectEach(std::string_view frame, std::initializer_list<Case> cases) {
  constexpr std::string_view kError = "error: ";
  for (auto [json, expected] : cases) {
    SCOPED_TRACE(json);
    // The frame must hold a "$": without one, find gives npos and replace throws.
    const std::string shown = Load(std::string(frame).replace(frame.find('$'), 1, json));
    // Both must agree on failure, so an expected record can't be met by text inside an error.
    EXPECT_EQ(shown.starts_with(kError), expected.starts_with(kError)) << shown;
    if (expected.starts_with(kError)) expected.remove_prefix(kError.size());
    EXPECT_THAT(shown, testing::HasSubstr(std::string(expected)));
  }
}

}  // namespace duvu::infra::conf
