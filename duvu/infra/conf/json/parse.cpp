#include <algorithm>
#include <utility>

#include <boost/json/basic_parser_impl.hpp>

#include "duvu/infra/conf/json/value.h"

namespace duvu::infra::conf::json {
namespace {

// Turns the parser's events into a Value. The parser prescribes the names of the members.
class Builder {
 public:
  using Code = boost::json::error_code;
  using Piece = boost::json::string_view;

  static constexpr size_t max_array_size = -1;
  static constexpr size_t max_object_size = -1;
  static constexpr size_t max_string_size = -1;
  static constexpr size_t max_key_size = -1;

  Value TakeRoot() { return std::move(root_); }

  bool on_document_begin(Code&) { return true; }
  bool on_document_end(Code&) { return true; }
  bool on_array_begin(Code&) { return Open(Kind::kList); }
  bool on_array_end(size_t, Code&) { return Close(); }
  bool on_object_begin(Code&) { return Open(Kind::kObject); }
  bool on_object_end(size_t, Code&) { return Close(); }
  bool on_string_part(Piece piece, size_t, Code&) { return Gather(piece); }
  bool on_string(Piece last, size_t, Code&) { return Emit(Value::Text(Complete(last))); }
  bool on_key_part(Piece piece, size_t, Code&) { return Gather(piece); }
  bool on_key(Piece last, size_t, Code&) {
    open_.back().keys.push_back(Complete(last));
    return true;
  }
  bool on_number_part(Piece piece, Code&) { return Gather(piece); }
  bool on_int64(int64_t, Piece last, Code&) { return Emit(Value::Number(Complete(last))); }
  bool on_uint64(uint64_t, Piece last, Code&) { return Emit(Value::Number(Complete(last))); }
  bool on_double(double, Piece last, Code&) { return Emit(Value::Number(Complete(last))); }
  bool on_bool(bool value, Code&) { return Emit(Value::Bool(value)); }
  bool on_null(Code&) { return Emit({Kind::kNull}); }
  bool on_comment_part(Piece, Code&) { return true; }
  bool on_comment(Piece, Code&) { return true; }

 private:
  bool Open(Kind kind) {
    open_.push_back({kind});
    return true;
  }

  bool Close() {
    Value closed = std::move(open_.back());
    open_.pop_back();
    return Emit(std::move(closed));
  }

  bool Emit(Value value) {
    (open_.empty() ? root_ : open_.back().items.emplace_back()) = std::move(value);
    return true;
  }

  bool Gather(Piece piece) {
    pieces_.append(piece.data(), piece.size());
    return true;
  }

  std::string Complete(Piece last) {
    Gather(last);
    return std::exchange(pieces_, {});
  }

  Value root_;
  std::vector<Value> open_;
  std::string pieces_;
};

}  // namespace

Result<Value> Parse(std::string_view text) {
  boost::json::parse_options options;
  options.max_depth = kMaxDepth;
  boost::json::basic_parser<Builder> parser(options);
  boost::json::error_code code;
  const size_t used = parser.write_some(/*more=*/false, text.data(), text.size(), code);
  if (code) return Fail(code.message(), " in line ", std::ranges::count(text.substr(0, used), '\n') + 1);
  return parser.handler().TakeRoot();
}

}  // namespace duvu::infra::conf::json
