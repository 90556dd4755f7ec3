// Package flate reads and writes the DEFLATE format of RFC 1951. A reader takes all of its input at the
// first read and inflates it whole; a writer keeps what it is given until Close, then writes one block of
// fixed Huffman codes over greedy matches, or stored blocks at NoCompression.
package flate

import (
	"errors"
	"fmt"
	"internal/deflate"
	"io"
)

const (
	NoCompression      = 0
	BestSpeed          = 1
	BestCompression    = 9
	DefaultCompression = -1
	HuffmanOnly        = -2
)

type CorruptInputError = deflate.CorruptInputError

type reader struct {
	from   io.Reader
	data   []byte
	err    error
	loaded bool
}

func NewReader(r io.Reader) io.ReadCloser { return &reader{from: r} }

func (r *reader) Read(p []byte) (int, error) {
	if !r.loaded {
		r.loaded = true
		var in []byte
		if in, r.err = io.ReadAll(r.from); r.err == nil {
			r.data, _, r.err = deflate.Inflate(string(in))
		}
	}
	n := copy(p, r.data)
	r.data = r.data[n:]
	if len(r.data) > 0 {
		return n, nil
	} else if r.err != nil {
		return n, r.err
	}
	return n, io.EOF
}

func (r *reader) Close() error { return nil }

type Writer struct {
	to     io.Writer
	level  int
	data   []byte
	closed bool
}

func NewWriter(w io.Writer, level int) (*Writer, error) {
	if level < HuffmanOnly || level > BestCompression {
		return nil, fmt.Errorf("flate: invalid compression level %d: want value in range [-2, 9]", level)
	}
	return &Writer{to: w, level: level}, nil
}

var errClosed = errors.New("flate: closed writer")

func (w *Writer) Write(p []byte) (int, error) {
	if w.closed {
		return 0, errClosed
	}
	w.data = append(w.data, p...)
	return len(p), nil
}

// Flush writes nothing yet: the whole stream goes out at Close.
func (w *Writer) Flush() error { return nil }

func (w *Writer) Close() error {
	if w.closed {
		return nil
	}
	w.closed = true
	_, err := w.to.Write(deflate.Deflate(string(w.data), w.level))
	return err
}

func (w *Writer) Reset(dst io.Writer) { *w = Writer{to: dst, level: w.level} }
