/*
 * Computes BLAKE3 by recursion over the whole input. Subtree splits the data down to chunks of at
 * most 1024 bytes, and each level returns a Node whose last compression has not run. A parent
 * turns its children into chaining values with Chain, while HashTree marks the topmost node as
 * root and compresses it repeatedly for output. The three public functions differ only in key and
 * mode flags.
 */
#include "duvu/common/crypto/blake3.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "duvu/common/errors/errors.h"

namespace duvu::crypto {
namespace {

static_assert(std::endian::native == std::endian::little, "words are loaded and stored by copying");

using ChainingValue = std::array<uint32_t, 8>;
using Block = std::array<uint32_t, 16>;

constexpr size_t kBlockSize = sizeof(Block);
constexpr size_t kChunkSize = 1024;
constexpr ChainingValue kIv = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr std::array<size_t, 16> kPermutation = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};

enum Flag : uint32_t {
  kChunkStart = 1,
  kChunkEnd = 2,
  kParent = 4,
  kRoot = 8,
  kKeyedHash = 16,
  kDeriveKeyContext = 32,
  kDeriveKeyMaterial = 64,
};

void Mix(Block& v, size_t a, size_t b, size_t c, size_t d, uint32_t x, uint32_t y) {
  v[a] += v[b] + x;
  v[d] = std::rotr(v[d] ^ v[a], 16);
  v[c] += v[d];
  v[b] = std::rotr(v[b] ^ v[c], 12);
  v[a] += v[b] + y;
  v[d] = std::rotr(v[d] ^ v[a], 8);
  v[c] += v[d];
  v[b] = std::rotr(v[b] ^ v[c], 7);
}

// A compression that is still to be run: only its caller knows whether it is the tree's root.
struct Node {
  ChainingValue input;
  Block block{};
  uint64_t counter = 0;
  uint32_t length = kBlockSize;
  uint32_t flags = 0;

  Block Compress() const {
    Block v;
    std::ranges::copy(input, v.begin());
    std::copy_n(kIv.begin(), 4, v.begin() + 8);
    v[12] = static_cast<uint32_t>(counter);
    v[13] = static_cast<uint32_t>(counter >> 32);
    v[14] = length;
    v[15] = flags;
    Block m = block;
    for (int round = 0; round < 7; ++round) {
      for (size_t i = 0; i < 4; ++i) Mix(v, i, 4 + i, 8 + i, 12 + i, m[2 * i], m[2 * i + 1]);
      for (size_t i = 0; i < 4; ++i) {
        // The first four mixes work on the columns of the 4 by 4 state, these on its diagonals: i
        // = 1 takes words 1, 6, 11 and 12.
        Mix(v, i, 4 + (i + 1) % 4, 8 + (i + 2) % 4, 12 + (i + 3) % 4, m[8 + 2 * i], m[9 + 2 * i]);
      }
      const Block previous = m;
      for (size_t i = 0; i < m.size(); ++i) m[i] = previous[kPermutation[i]];
    }
    for (size_t i = 0; i < 8; ++i) {
      v[i] ^= v[i + 8];
      // The upper half matters only for root output; Chain keeps just the first eight words.
      v[i + 8] ^= input[i];
    }
    return v;
  }

  ChainingValue Chain() const {
    ChainingValue value;
    std::copy_n(Compress().begin(), value.size(), value.begin());
    return value;
  }
};

Node Chunk(const ChainingValue& key, uint32_t mode, ByteView data, uint64_t index) {
  Node node{.input = key, .counter = index, .flags = mode | kChunkStart};
  // The test is `>` so that the last block, even a full one, stays for the caller to finish: 64
  // bytes skip the loop, 65 leave a block of length 1.
  for (; data.size() > kBlockSize; data = data.subspan(kBlockSize)) {
    std::memcpy(node.block.data(), data.data(), kBlockSize);
    // A fresh Node drops kChunkStart and zeroes the block, so a short last block is padded with
    // zeros.
    node = Node{.input = node.Chain(), .counter = index, .flags = mode};
  }
  if (!data.empty()) std::memcpy(node.block.data(), data.data(), data.size());
  node.length = static_cast<uint32_t>(data.size());
  node.flags |= kChunkEnd;
  return node;
}

Node Subtree(const ChainingValue& key, uint32_t mode, ByteView data, uint64_t first_chunk) {
  if (data.size() <= kChunkSize) return Chunk(key, mode, data, first_chunk);
  // The left part is the largest power of two that leaves the right one non-empty: 3000 bytes
  // split into 2048 and 952, and 2048 into two of 1024. It is thus a whole number of chunks, and
  // here the right part's chunk index starts 2 further on.
  const size_t left = std::bit_floor(data.size() - 1);
  Node node{.input = key, .flags = mode | kParent};
  std::ranges::copy(Subtree(key, mode, data.first(left), first_chunk).Chain(), node.block.begin());
  std::ranges::copy(Subtree(key, mode, data.subspan(left), first_chunk + left / kChunkSize).Chain(),
                    node.block.begin() + 8);
  return node;
}

void HashTree(ByteSpan out, const ChainingValue& key, uint32_t mode, ByteView data) {
  Node root = Subtree(key, mode, data, 0);
  root.flags |= kRoot;
  // The root's counter is 0 here, whether it is a chunk or a parent, and now numbers the 64-byte
  // output blocks.
  for (; !out.empty(); ++root.counter) {
    const size_t taken = std::min(out.size(), kBlockSize);
    std::memcpy(out.data(), root.Compress().data(), taken);
    out = out.subspan(taken);
  }
}

ChainingValue LoadKey(ByteView key) {
  ChainingValue words;
  Require(key.size() == sizeof words, "invalid key size");
  std::memcpy(words.data(), key.data(), sizeof words);
  return words;
}

}  // namespace

void Blake3(ByteSpan out, ByteView data) { HashTree(out, kIv, 0, data); }

void Blake3Keyed(ByteSpan out, ByteView key, ByteView data) { HashTree(out, LoadKey(key), kKeyedHash, data); }

void Blake3DeriveKey(ByteSpan out, std::string_view context, ByteView material) {
  std::array<uint8_t, 32> key;
  // The context is hashed to a 32-byte key first, which then keys the hash of the material under
  // another flag.
  HashTree(key, kIv, kDeriveKeyContext, AsBytes(context));
  HashTree(out, LoadKey(key), kDeriveKeyMaterial, material);
}

}  // namespace duvu::crypto
