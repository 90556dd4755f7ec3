// Package sha256 is SHA-256 and SHA-224.
package sha256

import (
	"hash"
	"internal/digest"
)

const (
	Size      = 32
	Size224   = 28
	BlockSize = 64
)

func New() hash.Hash    { return digest.New("sha256", Size, BlockSize) }
func New224() hash.Hash { return digest.New("sha224", Size224, BlockSize) }

func Sum256(data []byte) (sum [Size]byte) {
	copy(sum[:], digest.Of("sha256", string(data)))
	return sum
}

func Sum224(data []byte) (sum [Size224]byte) {
	copy(sum[:], digest.Of("sha224", string(data)))
	return sum
}
