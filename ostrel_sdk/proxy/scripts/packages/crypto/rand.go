// Package rand reads the engine's cryptographically secure random source.
package rand

import (
	"internal/native"
	"io"
)

type reader struct{}

func (reader) Read(b []byte) (int, error) { return copy(b, native.RandomBytes(len(b))), nil }

var Reader io.Reader = reader{}

func Read(b []byte) (n int, err error) { return io.ReadFull(Reader, b) }
