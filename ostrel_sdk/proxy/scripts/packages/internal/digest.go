// Package digest is the hash.Hash of the crypto packages. It keeps what was written and lets the engine
// digest it all at each Sum.
package digest

import (
	"internal/native"
	"strings"
)

type Digest struct {
	algorithm   string
	size, block int
	data        strings.Builder
}

func New(algorithm string, size, block int) *Digest {
	return &Digest{algorithm: algorithm, size: size, block: block}
}

// Of gives the digest of data; see native.Digest for the algorithms.
func Of(algorithm, data string) string { return native.Digest(algorithm, data) }

func (d *Digest) Write(p []byte) (int, error)       { return d.data.Write(p) }
func (d *Digest) WriteString(s string) (int, error) { return d.data.WriteString(s) }
func (d *Digest) Sum(b []byte) []byte               { return append(b, Of(d.algorithm, d.data.String())...) }
func (d *Digest) Reset()                            { d.data.Reset() }
func (d *Digest) Size() int                         { return d.size }
func (d *Digest) BlockSize() int                    { return d.block }
