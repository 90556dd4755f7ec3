// Package gzip reads and writes the gzip format of RFC 1952 over compress/flate. A reader takes all of its
// input when it is made, and reads concatenated members as one stream unless told otherwise.
package gzip

import (
	"compress/flate"
	"errors"
	"fmt"
	"hash/crc32"
	"internal/deflate"
	"io"
	"time"
)

const (
	NoCompression      = flate.NoCompression
	BestSpeed          = flate.BestSpeed
	BestCompression    = flate.BestCompression
	DefaultCompression = flate.DefaultCompression
	HuffmanOnly        = flate.HuffmanOnly
)

var (
	ErrChecksum = errors.New("gzip: invalid checksum")
	ErrHeader   = errors.New("gzip: invalid header")
)

const (
	flagText = 1 << iota
	flagHeaderCRC
	flagExtra
	flagName
	flagComment
)

// Header holds the name and comment as UTF-8; the format has them in Latin-1.
type Header struct {
	Comment string
	Extra   []byte
	ModTime time.Time
	Name    string
	OS      byte
}

func le(b string) uint32 { return uint32(b[0]) | uint32(b[1])<<8 | uint32(b[2])<<16 | uint32(b[3])<<24 }

// readHeader gives the header at the start of text and what follows it.
func readHeader(text string) (Header, string, error) {
	var h Header
	if text == "" {
		return h, "", io.EOF
	}
	if len(text) < 10 {
		return h, "", io.ErrUnexpectedEOF
	}
	if text[0] != 0x1f || text[1] != 0x8b || text[2] != 8 || text[3]&0xe0 != 0 {
		return h, "", ErrHeader
	}
	flags := text[3]
	if seconds := le(text[4:8]); seconds > 0 {
		h.ModTime = time.Unix(int64(seconds), 0)
	}
	h.OS, text = text[9], text[10:]
	if flags&flagExtra != 0 {
		n := -1
		if len(text) >= 2 {
			n = int(text[0]) | int(text[1])<<8
		}
		if n < 0 || len(text) < 2+n {
			return h, "", io.ErrUnexpectedEOF
		}
		h.Extra, text = []byte(text[2:2+n]), text[2+n:]
	}
	latin1 := func() (string, bool) {
		end := 0
		for end < len(text) && text[end] != 0 {
			end++
		}
		if end == len(text) {
			return "", false
		}
		runes := make([]rune, end)
		for i := range end {
			runes[i] = rune(text[i])
		}
		text = text[end+1:]
		return string(runes), true
	}
	ok := true
	if flags&flagName != 0 {
		h.Name, ok = latin1()
	}
	if flags&flagComment != 0 && ok {
		h.Comment, ok = latin1()
	}
	if flags&flagHeaderCRC != 0 && ok {
		if ok = len(text) >= 2; ok {
			text = text[2:]
		}
	}
	if !ok {
		return h, "", io.ErrUnexpectedEOF
	}
	return h, text, nil
}

type Reader struct {
	Header
	data        []byte
	err         error
	multistream bool
	rest        string
}

func NewReader(r io.Reader) (*Reader, error) {
	in, err := io.ReadAll(r)
	if err != nil {
		return nil, err
	}
	header, rest, err := readHeader(string(in))
	if err != nil {
		return nil, err
	}
	z := &Reader{Header: header, multistream: true, rest: rest}
	z.member()
	return z, nil
}

// Multistream(false) stops at the end of the first member; it has to come before the first read.
func (z *Reader) Multistream(ok bool) { z.multistream = ok }

// member inflates the member whose header was read, and checks its trailer.
func (z *Reader) member() {
	data, used, err := deflate.Inflate(z.rest)
	z.data, z.rest = append(z.data, data...), z.rest[used:]
	switch {
	case err != nil:
		z.err = err
	case len(z.rest) < 8:
		z.err = io.ErrUnexpectedEOF
	case le(z.rest[:4]) != crc32.ChecksumIEEE(data) || le(z.rest[4:8]) != uint32(len(data)):
		z.err = ErrChecksum
	default:
		z.rest = z.rest[8:]
	}
}

func (z *Reader) Read(p []byte) (int, error) {
	for len(z.data) == 0 && z.err == nil && z.multistream && z.rest != "" {
		_, rest, err := readHeader(z.rest)
		if z.rest, z.err = rest, err; err == nil {
			z.member()
		}
	}
	n := copy(p, z.data)
	z.data = z.data[n:]
	switch {
	case len(z.data) > 0 || z.err == nil && z.multistream && z.rest != "":
		return n, nil
	case z.err != nil:
		return n, z.err
	}
	return n, io.EOF
}

func (z *Reader) Close() error { return nil }

type Writer struct {
	Header
	to     io.Writer
	level  int
	data   []byte
	closed bool
}

func NewWriter(w io.Writer) *Writer {
	z, _ := NewWriterLevel(w, DefaultCompression)
	return z
}

func NewWriterLevel(w io.Writer, level int) (*Writer, error) {
	if level < HuffmanOnly || level > BestCompression {
		return nil, fmt.Errorf("gzip: invalid compression level: %d", level)
	}
	return &Writer{Header: Header{OS: 255}, to: w, level: level}, nil
}

func (z *Writer) Write(p []byte) (int, error) {
	if z.closed {
		return 0, errors.New("gzip: write to closed writer")
	}
	z.data = append(z.data, p...)
	return len(p), nil
}

// Flush writes nothing yet: the whole member goes out at Close.
func (z *Writer) Flush() error { return nil }

func (z *Writer) Reset(w io.Writer) { *z = Writer{Header: Header{OS: 255}, to: w, level: z.level} }

var errLatin1 = errors.New("gzip.Write: non-Latin-1 header string")

func appendLatin1(out []byte, s string) ([]byte, error) {
	for _, r := range s {
		if r == 0 || r > 0xff {
			return out, errLatin1
		}
		out = append(out, byte(r))
	}
	return append(out, 0), nil
}

func appendLE(out []byte, v uint32) []byte {
	return append(out, byte(v), byte(v>>8), byte(v>>16), byte(v>>24))
}

func (z *Writer) Close() error {
	if z.closed {
		return nil
	}
	z.closed = true
	var flags byte
	if z.Extra != nil {
		flags |= flagExtra
	}
	if z.Name != "" {
		flags |= flagName
	}
	if z.Comment != "" {
		flags |= flagComment
	}
	var seconds uint32
	if unix := z.ModTime.Unix(); !z.ModTime.IsZero() && unix > 0 && unix < 1<<32 {
		seconds = uint32(unix)
	}
	extraFlags := byte(0)
	if z.level == BestCompression {
		extraFlags = 2
	} else if z.level == BestSpeed {
		extraFlags = 4
	}
	out := appendLE([]byte{0x1f, 0x8b, 8, flags}, seconds)
	out = append(out, extraFlags, z.OS)
	if z.Extra != nil {
		out = append(append(out, byte(len(z.Extra)), byte(len(z.Extra)>>8)), z.Extra...)
	}
	var err error
	if z.Name != "" {
		if out, err = appendLatin1(out, z.Name); err != nil {
			return err
		}
	}
	if z.Comment != "" {
		if out, err = appendLatin1(out, z.Comment); err != nil {
			return err
		}
	}
	out = append(out, deflate.Deflate(string(z.data), z.level)...)
	out = appendLE(appendLE(out, crc32.ChecksumIEEE(z.data)), uint32(len(z.data)))
	_, err = z.to.Write(out)
	return err
}
