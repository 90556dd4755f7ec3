// Package csv reads and writes comma-separated values as RFC 4180 has them: quoted fields may hold the
// separator, line breaks and doubled quotes. A reader takes all of its input at the first read.
package csv

import (
	"errors"
	"fmt"
	"io"
	"strings"
	"unicode"
	"unicode/utf8"
)

var (
	ErrBareQuote  = errors.New("bare \" in non-quoted-field")
	ErrQuote      = errors.New("extraneous or missing \" in quoted-field")
	ErrFieldCount = errors.New("wrong number of fields")
)

// ParseError counts lines and columns from 1; columns in bytes.
type ParseError struct {
	StartLine, Line, Column int
	Err                     error
}

func (e *ParseError) Error() string {
	if e.Err == ErrFieldCount {
		return fmt.Sprintf("record on line %d: wrong number of fields", e.Line)
	}
	if e.StartLine != e.Line {
		return fmt.Sprintf("record on line %d; parse error on line %d, column %d: %v", e.StartLine, e.Line, e.Column, e.Err)
	}
	return fmt.Sprintf("parse error on line %d, column %d: %v", e.Line, e.Column, e.Err)
}

func (e *ParseError) Unwrap() error { return e.Err }

type Reader struct {
	Comma            rune
	Comment          rune
	FieldsPerRecord  int
	LazyQuotes       bool
	TrimLeadingSpace bool
	ReuseRecord      bool

	from   io.Reader
	text   string
	loaded bool
	line   int
}

func NewReader(r io.Reader) *Reader { return &Reader{Comma: ',', from: r} }

func (r *Reader) ReadAll() (records [][]string, err error) {
	for {
		record, err := r.Read()
		if err == io.EOF {
			return records, nil
		} else if err != nil {
			return nil, err
		}
		records = append(records, record)
	}
}

// nextLine takes a line with its line break, which ends as "\n" whether it was "\n" or "\r\n".
func (r *Reader) nextLine() (string, bool) {
	if r.text == "" {
		return "", false
	}
	end := strings.IndexByte(r.text, '\n') + 1
	if end == 0 {
		end = len(r.text)
	}
	line := r.text[:end]
	r.text = r.text[end:]
	r.line++
	if strings.HasSuffix(line, "\r\n") {
		line = line[:len(line)-2] + "\n"
	}
	return line, true
}

func (r *Reader) Read() (record []string, err error) {
	if r.Comma == r.Comment || r.Comma == '"' || r.Comma == '\r' || r.Comma == '\n' || !utf8.ValidRune(r.Comma) ||
		r.Comma == utf8.RuneError {
		return nil, errors.New("csv: invalid field or comment delimiter")
	}
	if !r.loaded {
		data, err := io.ReadAll(r.from)
		if err != nil {
			return nil, err
		}
		r.text, r.loaded = string(data), true
	}
	var line string
	for {
		var ok bool
		if line, ok = r.nextLine(); !ok {
			return nil, io.EOF
		}
		if r.Comment != 0 && strings.HasPrefix(line, string(r.Comment)) || line == "\n" || line == "\r" {
			continue
		}
		break
	}
	start := r.line
	record, err = r.parse(line)
	if err != nil {
		return nil, err
	}
	if r.FieldsPerRecord > 0 && len(record) != r.FieldsPerRecord {
		return record, &ParseError{start, start, 1, ErrFieldCount}
	} else if r.FieldsPerRecord == 0 {
		r.FieldsPerRecord = len(record)
	}
	return record, nil
}

// parse reads the fields of a record that begins with the line, taking more lines for quoted line breaks.
func (r *Reader) parse(line string) ([]string, error) {
	comma := string(r.Comma)
	start := r.line
	fail := func(column int, err error) error { return &ParseError{start, r.line, column, err} }
	var fields []string
	column := 0 // of the beginning of what is left of the line
	for {
		if r.TrimLeadingSpace {
			trimmed := strings.TrimLeftFunc(line, unicode.IsSpace)
			column, line = column+len(line)-len(trimmed), trimmed
		}
		if !strings.HasPrefix(line, `"`) {
			end := strings.Index(line, comma)
			field := line
			if end >= 0 {
				field = line[:end]
			} else {
				field = strings.TrimSuffix(field, "\n")
			}
			if quote := strings.IndexByte(field, '"'); quote >= 0 && !r.LazyQuotes {
				return nil, fail(column+quote+1, ErrBareQuote)
			}
			fields = append(fields, field)
			if end < 0 {
				return fields, nil
			}
			column, line = column+end+len(comma), line[end+len(comma):]
			continue
		}
		var field strings.Builder
		column, line = column+1, line[1:]
		for {
			quote := strings.IndexByte(line, '"')
			switch {
			case quote < 0 && line != "":
				field.WriteString(line)
				next, ok := r.nextLine()
				if !ok {
					if !r.LazyQuotes {
						return nil, fail(column+len(line)+1, ErrQuote)
					}
					return append(fields, field.String()), nil
				}
				column, line = 0, next
				continue
			case quote < 0:
				if !r.LazyQuotes {
					return nil, fail(column+1, ErrQuote)
				}
				return append(fields, field.String()), nil
			}
			field.WriteString(line[:quote])
			column, line = column+quote+1, line[quote+1:]
			switch {
			case strings.HasPrefix(line, `"`):
				field.WriteByte('"')
				column, line = column+1, line[1:]
				continue
			case strings.HasPrefix(line, comma):
				column, line = column+len(comma), line[len(comma):]
				fields = append(fields, field.String())
			case line == "" || line == "\n":
				return append(fields, field.String()), nil
			case r.LazyQuotes:
				field.WriteByte('"')
				continue
			default:
				return nil, fail(column+1, ErrQuote)
			}
			break
		}
	}
}

type Writer struct {
	Comma   rune
	UseCRLF bool

	to  io.Writer
	out strings.Builder
	err error
}

func NewWriter(w io.Writer) *Writer { return &Writer{Comma: ',', to: w} }

func (w *Writer) needsQuotes(field string) bool {
	if field == "" {
		return false
	}
	if field == `\.` || strings.ContainsRune(field, w.Comma) || strings.ContainsAny(field, "\"\r\n") {
		return true
	}
	first, _ := utf8.DecodeRuneInString(field)
	return unicode.IsSpace(first)
}

func (w *Writer) Write(record []string) error {
	if w.Comma == '"' || w.Comma == '\r' || w.Comma == '\n' || !utf8.ValidRune(w.Comma) || w.Comma == utf8.RuneError {
		return errors.New("csv: invalid field or comment delimiter")
	}
	for i, field := range record {
		if i > 0 {
			w.out.WriteRune(w.Comma)
		}
		if !w.needsQuotes(field) {
			w.out.WriteString(field)
			continue
		}
		w.out.WriteByte('"')
		for _, c := range []byte(field) {
			switch {
			case c == '"':
				w.out.WriteString(`""`)
			case c == '\r' && w.UseCRLF:
			case c == '\n' && w.UseCRLF:
				w.out.WriteString("\r\n")
			default:
				w.out.WriteByte(c)
			}
		}
		w.out.WriteByte('"')
	}
	if w.UseCRLF {
		w.out.WriteString("\r\n")
	} else {
		w.out.WriteByte('\n')
	}
	return w.err
}

// Flush hands what was written on; Error tells whether that failed.
func (w *Writer) Flush() {
	if w.err == nil && w.out.Len() > 0 {
		_, w.err = io.WriteString(w.to, w.out.String())
	}
	w.out.Reset()
}

func (w *Writer) Error() error { return w.err }

func (w *Writer) WriteAll(records [][]string) error {
	for _, record := range records {
		if err := w.Write(record); err != nil {
			return err
		}
	}
	w.Flush()
	return w.err
}
