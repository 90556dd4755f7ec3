package io

import "errors"

var (
	EOF              = errors.New("EOF")
	ErrUnexpectedEOF = errors.New("unexpected EOF")
	ErrShortWrite    = errors.New("short write")
	ErrNoProgress    = errors.New("multiple Read calls return no data or error")
)

type (
	Reader interface {
		Read(p []byte) (int, error)
	}
	Writer interface {
		Write(p []byte) (int, error)
	}
	Closer     interface{ Close() error }
	ReadCloser interface {
		Reader
		Closer
	}
)

type discard struct{}

func (discard) Write(p []byte) (int, error) { return len(p), nil }

var Discard Writer = discard{}

type nopCloser struct{ Reader }

func (nopCloser) Close() error { return nil }

func NopCloser(r Reader) ReadCloser { return nopCloser{r} }

func WriteString(w Writer, s string) (int, error) { return w.Write([]byte(s)) }

func Copy(to Writer, from Reader) (total int64, err error) {
	buffer := make([]byte, 1024)
	for err == nil {
		var n int
		if n, err = from.Read(buffer); n > 0 {
			if _, err := to.Write(buffer[:n]); err != nil {
				return total, err
			}
			total += int64(n)
		}
	}
	if err == EOF {
		err = nil
	}
	return total, err
}

type collector struct{ bytes []byte }

func (c *collector) Write(p []byte) (int, error) {
	c.bytes = append(c.bytes, p...)
	return len(p), nil
}

func ReadAll(r Reader) ([]byte, error) {
	all := collector{[]byte{}}
	_, err := Copy(&all, r)
	return all.bytes, err
}

func ReadFull(r Reader, p []byte) (total int, err error) {
	for total < len(p) && err == nil {
		var n int
		n, err = r.Read(p[total:])
		total += n
	}
	if total == len(p) {
		err = nil
	} else if total > 0 && err == EOF {
		err = ErrUnexpectedEOF
	}
	return total, err
}

type limited struct {
	from Reader
	left int64
}

func (l *limited) Read(p []byte) (int, error) {
	if l.left <= 0 {
		return 0, EOF
	}
	n, err := l.from.Read(p[:min(int64(len(p)), l.left)])
	l.left -= int64(n)
	return n, err
}

func LimitReader(r Reader, n int64) Reader { return &limited{r, n} }
