// The random indices by which incoming messages name our handshakes and sessions.
#pragma once

#include <bit>
#include <unordered_map>
#include <utility>

#include "duvu/common/crypto/random.h"
#include "duvu/proxy/wireguard/device/messages.h"

namespace duvu::proxy::wireguard::device {

class Peer;

class IndexTable {
 public:
  // Holds an index for as long as it lives. The table must outlive it.
  class Lease {
   public:
    Lease(IndexTable& table, Peer& owner) : table_(&table) {
      do {
        crypto::FillRandom(index_);
      } while (!table.owners_.emplace(Number(index_), &owner).second);
    }
    Lease(Lease&& other) noexcept : table_(std::exchange(other.table_, nullptr)), index_(other.index_) {}
    ~Lease() {
      if (table_) table_->owners_.erase(Number(index_));
    }

    const Index& Get() const { return index_; }

   private:
    IndexTable* table_;
    Index index_;
  };

  Peer* Find(const Index& index) const {
    const auto found = owners_.find(Number(index));
    return found == owners_.end() ? nullptr : found->second;
  }

 private:
  static uint32_t Number(const Index& index) { return std::bit_cast<uint32_t>(index); }

  std::unordered_map<uint32_t, Peer*> owners_;
};

}  // namespace duvu::proxy::wireguard::device
