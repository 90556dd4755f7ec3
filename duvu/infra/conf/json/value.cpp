#include "duvu/infra/conf/json/value.h"

#include "duvu/common/text/json_text.h"

namespace duvu::infra::conf::json {
namespace {

class Writer {
 public:
  explicit Writer(bool indented) : indented_(indented) {}

  std::string Run(const Value& value) && {
    WriteValue(value, 0);
    return std::move(out_);
  }

 private:
  void WriteValue(const Value& value, size_t depth) {
    switch (value.kind) {
      case Kind::kAbsent:
      case Kind::kNull:
        out_ += "null";
        break;
      case Kind::kBool:
      case Kind::kNumber:
        out_ += value.text;
        break;
      case Kind::kText:
        WriteText(value.text);
        break;
      case Kind::kList:
      case Kind::kObject:
        WriteItems(value, depth);
        break;
    }
  }

  void WriteItems(const Value& value, size_t depth) {
    const bool object = value.kind == Kind::kObject;
    out_ += object ? '{' : '[';
    for (size_t i = 0; i < value.items.size(); ++i) {
      if (i > 0) out_ += ',';
      NewLine(depth + 1);
      if (object) {
        WriteText(value.keys[i]);
        out_ += indented_ ? ": " : ":";
      }
      WriteValue(value.items[i], depth + 1);
    }
    if (!value.items.empty()) NewLine(depth);
    out_ += object ? '}' : ']';
  }

  void WriteText(std::string_view text) { AppendJsonText(out_, text); }

  void NewLine(size_t depth) {
    if (!indented_) return;
    out_ += '\n';
    out_.append(2 * depth, ' ');
  }

  bool indented_;
  std::string out_;
};

}  // namespace

const Value* Value::Find(std::string_view key) const {
  for (size_t i = keys.size(); i-- > 0;) {
    if (keys[i] == key) return &items[i];
  }
  return nullptr;
}

void Value::Add(std::string key, Value item) {
  keys.push_back(std::move(key));
  items.push_back(std::move(item));
}

std::string Write(const Value& value) { return Writer(false).Run(value); }

std::string WriteIndented(const Value& value) { return Writer(true).Run(value); }

}  // namespace duvu::infra::conf::json
