// Package md5 is the MD5 digest, which is broken for signatures and fit only for checksums.
package md5

import (
	"hash"
	"internal/digest"
)

const (
	Size      = 16
	BlockSize = 64
)

func New() hash.Hash { return digest.New("md5", Size, BlockSize) }

func Sum(data []byte) (sum [Size]byte) {
	copy(sum[:], digest.Of("md5", string(data)))
	return sum
}
