// A text as a JSON string, for the places that write JSON themselves to control its layout.
#pragma once

#include <string>
#include <string_view>

namespace duvu {

// Quoted, with control characters as \u escapes. With escape_markup, "<", ">" and "&" are escaped too, so
// that the result can be pasted into a web page unchanged.
void AppendJsonText(std::string& out, std::string_view text, bool escape_markup = false);

}  // namespace duvu
