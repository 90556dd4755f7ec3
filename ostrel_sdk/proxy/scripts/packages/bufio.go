// Package bufio reads and writes through a buffer: a Reader for bytes, runes and lines, a Writer that
// gathers small writes, and a Scanner for lines, words or any split of a stream.
package bufio

import (
	"bytes"
	"errors"
	"io"
	"unicode"
	"unicode/utf8"
)

const defaultSize = 4096

var (
	ErrBufferFull        = errors.New("bufio: buffer full")
	ErrNegativeCount     = errors.New("bufio: negative count")
	ErrInvalidUnreadByte = errors.New("bufio: invalid use of UnreadByte")
	ErrInvalidUnreadRune = errors.New("bufio: invalid use of UnreadRune")
	ErrTooLong           = errors.New("bufio.Scanner: token too long")
	ErrFinalToken        = errors.New("final token")
)

type Reader struct {
	from     io.Reader
	size     int
	pending  []byte
	err      error
	lastByte int // -1 when the last operation read no byte
	lastRune int // the width of the last rune read, -1 unless that was the last operation
	read     []byte
}

func NewReaderSize(r io.Reader, size int) *Reader {
	return &Reader{from: r, size: max(size, 16), lastByte: -1, lastRune: -1}
}

func NewReader(r io.Reader) *Reader { return NewReaderSize(r, defaultSize) }

func (b *Reader) Reset(r io.Reader) { *b = *NewReaderSize(r, b.size) }

// fill reads once more, unless an error has ended the input.
func (b *Reader) fill() {
	if b.err != nil {
		return
	}
	p := make([]byte, b.size)
	for tries := 0; tries < 100; tries++ {
		n, err := b.from.Read(p)
		b.pending, b.err = append(b.pending, p[:n]...), err
		if n > 0 || err != nil {
			return
		}
	}
	b.err = io.ErrNoProgress
}

// readErr gives the error that ended the input, once.
func (b *Reader) readErr() error {
	err := b.err
	b.err = nil
	return err
}

func (b *Reader) Buffered() int { return len(b.pending) }
func (b *Reader) Size() int     { return b.size }

func (b *Reader) mark(taken []byte) {
	b.lastRune = -1
	if len(taken) > 0 {
		b.lastByte, b.read = int(taken[len(taken)-1]), taken
	}
}

func (b *Reader) Read(p []byte) (int, error) {
	if len(p) == 0 {
		return 0, nil
	}
	if len(b.pending) == 0 {
		b.fill()
		if len(b.pending) == 0 {
			return 0, b.readErr()
		}
	}
	n := copy(p, b.pending)
	b.mark(b.pending[:n])
	b.pending = b.pending[n:]
	return n, nil
}

func (b *Reader) ReadByte() (byte, error) {
	for len(b.pending) == 0 {
		if b.fill(); len(b.pending) == 0 && b.err != nil {
			return 0, b.readErr()
		}
	}
	c := b.pending[0]
	b.mark(b.pending[:1])
	b.pending = b.pending[1:]
	return c, nil
}

func (b *Reader) UnreadByte() error {
	if b.lastByte < 0 {
		return ErrInvalidUnreadByte
	}
	b.pending = append([]byte{byte(b.lastByte)}, b.pending...)
	b.lastByte, b.lastRune = -1, -1
	return nil
}

func (b *Reader) ReadRune() (r rune, size int, err error) {
	for len(b.pending) < utf8.UTFMax && !utf8.FullRune(b.pending) && b.err == nil {
		b.fill()
	}
	if len(b.pending) == 0 {
		return 0, 0, b.readErr()
	}
	r, size = utf8.DecodeRune(b.pending)
	b.mark(b.pending[:size])
	b.lastRune = size
	b.pending = b.pending[size:]
	return r, size, nil
}

func (b *Reader) UnreadRune() error {
	if b.lastRune < 0 {
		return ErrInvalidUnreadRune
	}
	b.pending = append(append([]byte{}, b.read[len(b.read)-b.lastRune:]...), b.pending...)
	b.lastByte, b.lastRune = -1, -1
	return nil
}

// Peek gives the next n bytes without reading them; fewer, with the error, when the input ends first.
func (b *Reader) Peek(n int) ([]byte, error) {
	if n < 0 {
		return nil, ErrNegativeCount
	}
	for len(b.pending) < n && b.err == nil && len(b.pending) < b.size {
		b.fill()
	}
	b.lastByte, b.lastRune = -1, -1
	switch {
	case len(b.pending) >= n:
		return b.pending[:n], nil
	case n > b.size:
		return b.pending, ErrBufferFull
	}
	return b.pending, b.readErr()
}

func (b *Reader) Discard(n int) (int, error) {
	if n < 0 {
		return 0, ErrNegativeCount
	}
	discarded := 0
	for discarded < n {
		if len(b.pending) == 0 {
			if b.fill(); len(b.pending) == 0 {
				return discarded, b.readErr()
			}
		}
		step := min(n-discarded, len(b.pending))
		b.pending, discarded = b.pending[step:], discarded+step
	}
	b.lastByte, b.lastRune = -1, -1
	return discarded, nil
}

// ReadBytes reads up to and with the delimiter; without it only when the input ends, with the error.
func (b *Reader) ReadBytes(delim byte) ([]byte, error) {
	for searched := 0; ; {
		if i := bytes.IndexByte(b.pending[searched:], delim); i >= 0 {
			line := append([]byte{}, b.pending[:searched+i+1]...)
			b.mark(line)
			b.pending = b.pending[searched+i+1:]
			return line, nil
		}
		searched = len(b.pending)
		if b.fill(); len(b.pending) == searched && b.err != nil {
			line := b.pending
			b.mark(line)
			b.pending = nil
			return line, b.readErr()
		}
	}
}

func (b *Reader) ReadString(delim byte) (string, error) {
	line, err := b.ReadBytes(delim)
	return string(line), err
}

func (b *Reader) WriteTo(w io.Writer) (int64, error) { return io.Copy(w, readerOnly{b}) }

type readerOnly struct{ io.Reader }

type Writer struct {
	to   io.Writer
	size int
	buf  []byte
	err  error
}

func NewWriterSize(w io.Writer, size int) *Writer {
	if size <= 0 {
		size = defaultSize
	}
	return &Writer{to: w, size: size}
}

func NewWriter(w io.Writer) *Writer { return NewWriterSize(w, defaultSize) }

func (b *Writer) Reset(w io.Writer) { *b = Writer{to: w, size: b.size} }
func (b *Writer) Buffered() int     { return len(b.buf) }
func (b *Writer) Available() int    { return max(0, b.size-len(b.buf)) }
func (b *Writer) Size() int         { return b.size }

func (b *Writer) Flush() error {
	if b.err != nil || len(b.buf) == 0 {
		return b.err
	}
	n, err := b.to.Write(b.buf)
	if err == nil && n < len(b.buf) {
		err = io.ErrShortWrite
	}
	b.buf, b.err = b.buf[n:], err
	return err
}

// Write fills the buffer and flushes it while more comes than fits; with an empty buffer, it writes what
// does not fit directly.
func (b *Writer) Write(p []byte) (written int, err error) {
	for len(p) > b.Available() && b.err == nil {
		n := b.Available()
		if len(b.buf) == 0 {
			n, b.err = b.to.Write(p)
		} else {
			b.buf = append(b.buf, p[:n]...)
			b.Flush()
		}
		written, p = written+n, p[n:]
	}
	if b.err != nil {
		return written, b.err
	}
	b.buf = append(b.buf, p...)
	return written + len(p), nil
}

func (b *Writer) WriteString(s string) (int, error) { return b.Write([]byte(s)) }
func (b *Writer) WriteByte(c byte) error {
	_, err := b.Write([]byte{c})
	return err
}
func (b *Writer) WriteRune(r rune) (int, error) { return b.WriteString(string(r)) }

type ReadWriter struct {
	*Reader
	*Writer
}

func NewReadWriter(r *Reader, w *Writer) *ReadWriter { return &ReadWriter{r, w} }

const MaxScanTokenSize = 64 * 1024

type SplitFunc func(data []byte, atEOF bool) (advance int, token []byte, err error)

type Scanner struct {
	from     io.Reader
	split    SplitFunc
	maxToken int
	data     []byte
	token    []byte
	err      error
	ended    bool // the input has ended
	done     bool
}

func NewScanner(r io.Reader) *Scanner {
	return &Scanner{from: r, split: ScanLines, maxToken: MaxScanTokenSize}
}

func (s *Scanner) Split(split SplitFunc) { s.split = split }

// Buffer sets the longest token; the first buffer is allocated as the reader needs it.
func (s *Scanner) Buffer(buf []byte, max int) { s.maxToken = max }

func (s *Scanner) Text() string  { return string(s.token) }
func (s *Scanner) Bytes() []byte { return s.token }

func (s *Scanner) Err() error {
	if s.err == io.EOF {
		return nil
	}
	return s.err
}

func (s *Scanner) Scan() bool {
	for !s.done {
		advance, token, err := s.split(s.data, s.ended)
		if err != nil {
			if err == ErrFinalToken {
				s.token, s.done = token, true
				return token != nil
			}
			s.err, s.done = err, true
			return false
		}
		if advance < 0 || advance > len(s.data) {
			s.err, s.done = errors.New("bufio.Scanner: SplitFunc returns advance count beyond input"), true
			return false
		}
		s.data = s.data[advance:]
		if token != nil {
			s.token = token
			return true
		}
		if s.ended {
			s.done = true
			break
		}
		if len(s.data) >= s.maxToken {
			s.err, s.done = ErrTooLong, true
			return false
		}
		p := make([]byte, min(defaultSize, s.maxToken))
		n, err := s.from.Read(p)
		s.data = append(s.data, p[:n]...)
		if err != nil {
			s.ended = true
			if err != io.EOF {
				s.err = err
			}
		}
	}
	s.token = nil
	return false
}

func ScanBytes(data []byte, atEOF bool) (int, []byte, error) {
	if len(data) == 0 {
		return 0, nil, nil
	}
	return 1, data[:1], nil
}

func ScanRunes(data []byte, atEOF bool) (int, []byte, error) {
	if len(data) == 0 || !atEOF && !utf8.FullRune(data) {
		return 0, nil, nil
	}
	r, width := utf8.DecodeRune(data)
	if r == utf8.RuneError && width == 1 {
		return 1, []byte("\uFFFD"), nil
	}
	return width, data[:width], nil
}

// ScanLines gives lines without their line break, "\n" or "\r\n"; a last line need not end in one.
func ScanLines(data []byte, atEOF bool) (int, []byte, error) {
	if atEOF && len(data) == 0 {
		return 0, nil, nil
	}
	if i := bytes.IndexByte(data, '\n'); i >= 0 {
		return i + 1, bytes.TrimSuffix(data[:i], []byte("\r")), nil
	}
	if atEOF {
		return len(data), bytes.TrimSuffix(data, []byte("\r")), nil
	}
	return 0, nil, nil
}

// ScanWords gives the runs of runes between white space.
func ScanWords(data []byte, atEOF bool) (int, []byte, error) {
	start := 0
	for start < len(data) {
		r, width := utf8.DecodeRune(data[start:])
		if !unicode.IsSpace(r) {
			break
		}
		start += width
	}
	for i := start; i < len(data); {
		r, width := utf8.DecodeRune(data[i:])
		if unicode.IsSpace(r) {
			return i + width, data[start:i], nil
		}
		i += width
	}
	if atEOF && len(data) > start {
		return len(data), data[start:], nil
	}
	return start, nil, nil
}
