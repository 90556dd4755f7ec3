#include "duvu/common/http/header.h"

#include <algorithm>

#include "duvu/common/text/strings.h"

namespace duvu::http {

bool IsToken(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return c > ' ' && c < 0x7f && !std::string_view("\"(),/:;<=>?@[\\]{}").contains(c);
  });
}

std::string CanonicalKey(std::string_view key) {
  if (!IsToken(key)) return std::string(key);
  std::string canonical = ToLower(key);
  bool word_begins = true;
  for (char& c : canonical) {
    if (word_begins && c >= 'a' && c <= 'z') c += 'A' - 'a';
    word_begins = c == '-';
  }
  return canonical;
}

Header::Header(std::initializer_list<Field> fields) {
  for (const Field& field : fields) Add(field.key, field.value);
}

bool Header::Has(std::string_view key) const { return !Values(key).empty(); }

std::string_view Header::Get(std::string_view key) const {
  const auto values = Values(key);
  return values.empty() ? std::string_view() : values.front();
}

std::vector<std::string_view> Header::Values(std::string_view key) const {
  std::vector<std::string_view> values;
  for (const Field& field : fields_) {
    if (EqualFold(field.key, key)) values.push_back(field.value);
  }
  return values;
}

bool Header::HasToken(std::string_view key, std::string_view token) const {
  for (const std::string_view value : Values(key)) {
    for (const std::string_view element : Split(value, ',')) {
      if (EqualFold(TrimSpace(element), token)) return true;
    }
  }
  return false;
}

void Header::Add(std::string_view key, std::string value) {
  AddVerbatim(CanonicalKey(key), std::move(value));
}

void Header::AddVerbatim(std::string key, std::string value) {
  fields_.push_back({std::move(key), std::move(value)});
}

void Header::Set(std::string_view key, std::string value) {
  std::string canonical = CanonicalKey(key);
  Del(canonical);
  AddVerbatim(std::move(canonical), std::move(value));
}

void Header::Del(std::string_view key) {
  const std::string own(key);  // `key` may point into a field
  std::erase_if(fields_, [&](const Field& field) { return EqualFold(field.key, own); });
}

}  // namespace duvu::http
