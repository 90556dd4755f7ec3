// Package jsonscan reads JSON text into the plain values nil, bool, float64, string, []any and
// map[string]any, and lets encoding/json read parts of it on its own.
package jsonscan

import (
	"errors"
	"strconv"
	"strings"
)

const MaxDepth = 1000

var ErrDepth = errors.New("json: exceeded max depth")

type SyntaxError struct {
	msg    string
	Offset int64
}

func (e *SyntaxError) Error() string { return e.msg }

// Scanner reads from Text, on from At.
type Scanner struct {
	Text string
	At   int
}

func (r *Scanner) Fail(what string) error {
	if r.At >= len(r.Text) {
		return &SyntaxError{"unexpected end of JSON input", int64(r.At)}
	}
	return &SyntaxError{"invalid character '" + r.Text[r.At:r.At+1] + "' " + what, int64(r.At + 1)}
}

func (r *Scanner) Space() {
	for r.At < len(r.Text) && strings.IndexByte(" \t\r\n", r.Text[r.At]) >= 0 {
		r.At++
	}
}

func (r *Scanner) Take(word string) bool {
	if strings.HasPrefix(r.Text[r.At:], word) {
		r.At += len(word)
		return true
	}
	return false
}

func (r *Scanner) Value(depth int) (any, error) {
	if depth > MaxDepth {
		return nil, ErrDepth
	}
	r.Space()
	switch {
	case r.Take("null"):
		return nil, nil
	case r.Take("true"):
		return true, nil
	case r.Take("false"):
		return false, nil
	case r.Take(`"`):
		return r.Quoted()
	case r.Take("["):
		list := []any{}
		for r.Space(); !r.Take("]"); {
			if len(list) > 0 && !r.Take(",") {
				return nil, r.Fail("after array element")
			}
			element, err := r.Value(depth + 1)
			if err != nil {
				return nil, err
			}
			list = append(list, element)
			r.Space()
		}
		return list, nil
	case r.Take("{"):
		object := map[string]any{}
		for r.Space(); !r.Take("}"); r.Space() {
			if len(object) > 0 && !r.Take(",") {
				return nil, r.Fail("after object key:value pair")
			}
			if r.Space(); !r.Take(`"`) {
				return nil, r.Fail("looking for beginning of object key string")
			}
			key, err := r.Quoted()
			if r.Space(); err == nil && !r.Take(":") {
				err = r.Fail("after object key")
			}
			if err != nil {
				return nil, err
			}
			if object[key], err = r.Value(depth + 1); err != nil {
				return nil, err
			}
		}
		return object, nil
	}
	return r.number()
}

func (r *Scanner) digits() bool {
	start := r.At
	for r.At < len(r.Text) && r.Text[r.At] >= '0' && r.Text[r.At] <= '9' {
		r.At++
	}
	return r.At > start
}

func (r *Scanner) number() (any, error) {
	start := r.At
	if err := r.Literal(); err != nil {
		return nil, err
	}
	return strconv.ParseFloat(r.Text[start:r.At], 64)
}

// Literal moves over a number.
func (r *Scanner) Literal() error {
	r.Take("-")
	if !r.Take("0") && !r.digits() {
		return r.Fail("looking for beginning of value")
	}
	if r.Take(".") && !r.digits() {
		return r.Fail("after decimal point in numeric literal")
	}
	if r.Take("e") || r.Take("E") {
		_ = r.Take("+") || r.Take("-")
		if !r.digits() {
			return r.Fail("in exponent of numeric literal")
		}
	}
	return nil
}

var escapes = map[byte]string{'"': `"`, '\\': `\`, '/': "/", 'b': "\b", 'f': "\f", 'n': "\n", 'r': "\r", 't': "\t"}

// Quoted reads the rest of a string, after its opening quote. Runs without escapes go in whole.
func (r *Scanner) Quoted() (string, error) {
	var b strings.Builder
	for {
		plain := r.At
		for r.At < len(r.Text) && r.Text[r.At] != '"' && r.Text[r.At] != '\\' && r.Text[r.At] >= 0x20 {
			r.At++
		}
		if r.At >= len(r.Text) {
			return "", r.Fail("")
		}
		if b.Len() == 0 && r.Text[r.At] == '"' {
			// Most strings have no escape, and are then a part of the text.
			r.At++
			return r.Text[plain : r.At-1], nil
		}
		b.WriteString(r.Text[plain:r.At])
		c := r.Text[r.At]
		r.At++
		switch {
		case c == '"':
			return b.String(), nil
		case c < 0x20:
			r.At--
			return "", r.Fail("in string literal")
		}
		if r.At < len(r.Text) && escapes[r.Text[r.At]] != "" {
			b.WriteString(escapes[r.Text[r.At]])
			r.At++
		} else if r.Take("u") && r.At+4 <= len(r.Text) {
			code, err := strconv.ParseUint(r.Text[r.At:r.At+4], 16, 32)
			if err != nil {
				return "", r.Fail("in \\u hexadecimal character escape")
			}
			r.At += 4
			if 0xD800 <= code && code < 0xDC00 && r.Take(`\u`) && r.At+4 <= len(r.Text) {
				low, err := strconv.ParseUint(r.Text[r.At:r.At+4], 16, 32)
				if err == nil && 0xDC00 <= low && low < 0xE000 {
					code, r.At = 0x10000+(code-0xD800)<<10+(low-0xDC00), r.At+4
				} else {
					r.At -= 2
				}
			}
			b.WriteRune(rune(code))
		} else {
			return "", r.Fail("in string escape code")
		}
	}
}
