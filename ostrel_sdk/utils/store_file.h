// The small JSON files in which the services keep their state between runs.
#pragma once

#include <string>

#include "duvu/common/async/task.h"
#include "ostrel_sdk/utils/json_record.h"

namespace ostrel {

// The store file `name` in `directory`; empty, meaning that nothing is stored, when the directory is.
std::string StorePath(const std::string& directory, std::string_view name);

// Empty when there is no such file, or it cannot be read.
Task<std::string> ReadStoreFile(std::string path);

// The engine normally ends by being killed, so the text goes to a temporary file that is then renamed. A
// write that has begun is finished even if the caller is cancelled. An empty path stores nothing.
Task<Result<>> WriteStoreFile(std::string path, std::string text);

template <class T>
Task<Result<T>> JsonUnmarshalFromFile(std::string path) {
  co_return JsonUnmarshal<T>(co_await ReadStoreFile(std::move(path)));
}

// The value is taken at the call.
template <class T>
Task<Result<>> JsonMarshalToFile(std::string path, const T& value, JsonForm form = JsonForm::kPretty) {
  return WriteStoreFile(std::move(path), JsonMarshal(value, form));
}

}  // namespace ostrel
