#include "duvu/main/commands/dispatch.h"

#include <cstdio>

#include "duvu/main/commands/command.h"

namespace duvu::main::commands {
namespace {

std::string Replace(std::string text, std::string_view placeholder, std::string_view value) {
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

std::string Render(const std::string& text, const std::string& long_name) {
  return Replace(Replace(text, "{{.Exec}}", ExecutableName().empty() ? "duvu" : ExecutableName()),
                 "{{.LongName}}", long_name);
}

void Help(std::FILE* out, const Command& command, const std::string& long_name) {
  std::string text =
      "usage: " + Render(command.UsageLine.empty() ? "duvu" : command.UsageLine, long_name) + "\n\n";
  text += Render(command.Long, long_name);
  if (!text.ends_with('\n')) text += '\n';
  if (const std::string flags = command.Flag.Defaults(); !flags.empty()) text += "\nFlags:\n" + flags;
  if (!command.Commands.empty()) {
    text += "\nThe commands are:\n\n";
    for (const Command* sub : command.Commands) {
      std::string name = sub->Name();
      name.resize(std::max<size_t>(name.size(), 16), ' ');
      text += "\t" + name + " " + sub->Short + "\n";
    }
    const std::string prefix = long_name.empty() ? "" : long_name + " ";
    text += "\nUse \"" + Render("{{.Exec}}", "") + " help " + prefix +
            "<command>\" for more information about a command.\n";
  }
  std::fputs(text.c_str(), out);
}

bool AsksHelp(const std::string& argument) {
  return argument == "-h" || argument == "-help" || argument == "--help";
}

}  // namespace

int Dispatch(std::vector<std::string> arguments) {
  bool help = false;
  if (!arguments.empty() && arguments.front() == "help") {
    help = true;
    arguments.erase(arguments.begin());
  }
  Command* command = &Root();
  std::string long_name;
  while (!arguments.empty() && !command->Commands.empty()) {
    if (AsksHelp(arguments.front())) {
      help = true;
      break;
    }
    Command* found = nullptr;
    for (Command* sub : command->Commands) {
      if (sub->Name() == arguments.front()) found = sub;
    }
    if (!found) {
      Errorf("unknown command \"" + arguments.front() + "\"; run \"" + Render("{{.Exec}}", "") + " help" +
             (long_name.empty() ? "" : " " + long_name) + "\"");
      SetExitStatus(2);
      return ExitStatus();
    }
    long_name += (long_name.empty() ? "" : " ") + found->Name();
    command = found;
    arguments.erase(arguments.begin());
  }
  // Also for a command that parses its flags itself: none of them defines a flag of these names.
  if (!arguments.empty() && AsksHelp(arguments.front())) help = true;
  if (help || !command->Run) {
    Help(help ? stdout : stderr, *command, long_name);
    if (!help) SetExitStatus(2);
    return ExitStatus();
  }
  if (!command->CustomFlags) {
    if (const Result<> parsed = command->Flag.Parse(arguments); !parsed) {
      Errorf(parsed.error().String());
      Help(stderr, *command, long_name);
      SetExitStatus(2);
      return ExitStatus();
    }
    arguments = command->Flag.Args();
  }
  command->Run(*command, std::move(arguments));
  std::fflush(stdout);
  return ExitStatus();
}

}  // namespace duvu::main::commands
