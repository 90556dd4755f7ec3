// JSON text as the engine reads and writes it. Records are in json_record.h.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "ostrel_sdk/utils/foundation.h"

namespace ostrel {

namespace json = boost::json;

enum class JsonForm { kCompact, kPretty };

Result<json::value> ParseJson(std::string_view text);
// Reads the stream up to the end of one value, and perhaps a little beyond it. This blocks.
Result<json::value> ReadJson(std::istream& in);

// The elements of an array that are complete, however the text goes on after them.
json::array SalvageJsonArray(std::string_view text);

// Members keep their order; '<', '>' and '&' are escaped; a whole double has no fraction.
std::string WriteJson(const json::value& value, JsonForm form = JsonForm::kCompact);

// The form of a value that no record describes: members sorted by key, and every number a double.
json::value FreeJson(const json::value& value);

// The text in the pretty form; empty if it is not JSON.
std::string JsonPretty(std::string_view text);

// A numeric member truncated toward zero, or `fallback` if there is no such member.
Result<int64_t> GetMapIntValue(const json::object& object, std::string_view key, int64_t fallback);

}  // namespace ostrel
