#include "ostrel_sdk/utils/api_url_order.h"

#include <algorithm>

#include "ostrel_sdk/utils/store_file.h"

namespace ostrel {

Task<> ApiUrlOrder::Load(std::vector<ApiUrl> given, std::string store_path) {
  store_path_ = std::move(store_path);
  if (auto stored = co_await JsonUnmarshalFromFile<std::vector<ApiUrl>>(store_path_))
    urls_ = std::move(*stored);
  if (!std::ranges::is_permutation(urls_, given)) urls_ = std::move(given);
}

Task<> ApiUrlOrder::Rotate(ServiceLog log) {
  std::ranges::rotate(urls_, urls_.begin() + 1);
  if (const auto saved = co_await JsonMarshalToFile(store_path_, urls_); !saved)
    log("rotateApiUrls() save failed, path:\"{}\" error:\"{}\"", store_path_, saved.error());
}

}  // namespace ostrel
