// The header fields of an HTTP message.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace duvu::http {

// "content-type" as "Content-Type". A key that is not a token stays as it is.
std::string CanonicalKey(std::string_view key);

// Whether the text can be a method or a field name.
bool IsToken(std::string_view text);

// Fields keep their order. Keys are stored in canonical form and looked up without regard to case.
class Header {
 public:
  struct Field {
    std::string key;
    std::string value;

    bool operator==(const Field&) const = default;
  };

  Header() = default;
  Header(std::initializer_list<Field> fields);

  bool Has(std::string_view key) const;
  // The first value; empty if there is none.
  std::string_view Get(std::string_view key) const;
  std::vector<std::string_view> Values(std::string_view key) const;
  // Whether one of the comma-separated elements of any value is `token`, in any case.
  bool HasToken(std::string_view key, std::string_view token) const;

  void Add(std::string_view key, std::string value);
  // Adds a field whose key goes on the wire exactly as given.
  void AddVerbatim(std::string key, std::string value);
  // Replaces all values of the key.
  void Set(std::string_view key, std::string value);
  void Del(std::string_view key);

  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }

 private:
  std::vector<Field> fields_;
};

}  // namespace duvu::http
