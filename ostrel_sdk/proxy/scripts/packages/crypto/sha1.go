// Package sha1 is the SHA-1 digest, which is broken for signatures and fit only for checksums.
package sha1

import (
	"hash"
	"internal/digest"
)

const (
	Size      = 20
	BlockSize = 64
)

func New() hash.Hash { return digest.New("sha1", Size, BlockSize) }

func Sum(data []byte) (sum [Size]byte) {
	copy(sum[:], digest.Of("sha1", string(data)))
	return sum
}
