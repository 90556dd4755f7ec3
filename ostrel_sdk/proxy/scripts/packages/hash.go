// Package hash names what every hash function offers.
package hash

import "io"

// Hash takes data by Write; Sum appends the digest of all that was written to b and leaves the state as it is.
type Hash interface {
	io.Writer
	Sum(b []byte) []byte
	Reset()
	Size() int
	BlockSize() int
}

type Hash32 interface {
	Hash
	Sum32() uint32
}

type Hash64 interface {
	Hash
	Sum64() uint64
}
