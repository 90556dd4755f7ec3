// Package sha512 is SHA-512 and SHA-384.
package sha512

import (
	"hash"
	"internal/digest"
)

const (
	Size      = 64
	Size384   = 48
	BlockSize = 128
)

func New() hash.Hash    { return digest.New("sha512", Size, BlockSize) }
func New384() hash.Hash { return digest.New("sha384", Size384, BlockSize) }

func Sum512(data []byte) (sum [Size]byte) {
	copy(sum[:], digest.Of("sha512", string(data)))
	return sum
}

func Sum384(data []byte) (sum [Size384]byte) {
	copy(sum[:], digest.Of("sha384", string(data)))
	return sum
}
