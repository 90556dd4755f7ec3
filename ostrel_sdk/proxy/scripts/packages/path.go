// Package path takes slash-separated paths apart and puts them together, as text only.
package path

import (
	"errors"
	"strings"
	"unicode/utf8"
)

var ErrBadPattern = errors.New("syntax error in pattern")

// Clean gives the shortest equivalent path: one slash between elements, no "." elements, and no ".."
// element after a name that it cancels or at the start of a rooted path. An empty result is ".".
func Clean(p string) string {
	if p == "" {
		return "."
	}
	rooted := p[0] == '/'
	var kept []string
	for _, element := range strings.Split(p, "/") {
		switch {
		case element == "" || element == ".":
		case element != "..":
			kept = append(kept, element)
		case len(kept) > 0 && kept[len(kept)-1] != "..":
			kept = kept[:len(kept)-1]
		case !rooted:
			kept = append(kept, "..")
		}
	}
	out := strings.Join(kept, "/")
	if rooted {
		return "/" + out
	}
	if out == "" {
		return "."
	}
	return out
}

// Join leaves out empty elements, and gives "" when there is nothing else.
func Join(elem ...string) string {
	var kept []string
	for _, e := range elem {
		if e != "" {
			kept = append(kept, e)
		}
	}
	if len(kept) == 0 {
		return ""
	}
	return Clean(strings.Join(kept, "/"))
}

func Split(p string) (dir, file string) {
	i := strings.LastIndex(p, "/")
	return p[:i+1], p[i+1:]
}

func Ext(p string) string {
	for i := len(p) - 1; i >= 0 && p[i] != '/'; i-- {
		if p[i] == '.' {
			return p[i:]
		}
	}
	return ""
}

func Base(p string) string {
	if p == "" {
		return "."
	}
	if p = strings.TrimRight(p, "/"); p == "" {
		return "/"
	}
	return p[strings.LastIndex(p, "/")+1:]
}

func Dir(p string) string {
	dir, _ := Split(p)
	return Clean(dir)
}

func IsAbs(p string) bool { return strings.HasPrefix(p, "/") }

// A pattern is a list of items: a rune, '?' for any rune but '/', '*' for any run of them, or a class,
// which may match '/' too. A range that runs backwards matches nothing.
type item struct {
	kind   byte // 'r', '?', '*' or '['
	r      rune
	negate bool
	ranges []rune // pairs, low and high
}

func parse(pattern string) ([]item, error) {
	var items []item
	for pattern != "" {
		r, width := utf8.DecodeRuneInString(pattern)
		pattern = pattern[width:]
		switch r {
		case '*', '?':
			items = append(items, item{kind: byte(r)})
		case '\\':
			if pattern == "" {
				return nil, ErrBadPattern
			}
			r, width = utf8.DecodeRuneInString(pattern)
			pattern = pattern[width:]
			items = append(items, item{kind: 'r', r: r})
		case '[':
			class := item{kind: '['}
			if class.negate = strings.HasPrefix(pattern, "^"); class.negate {
				pattern = pattern[1:]
			}
			for first := true; ; first = false {
				if pattern == "" {
					return nil, ErrBadPattern
				}
				if pattern[0] == ']' && !first {
					pattern = pattern[1:]
					break
				}
				var low, high rune
				var err error
				if low, pattern, err = classRune(pattern); err != nil {
					return nil, err
				}
				high = low
				if strings.HasPrefix(pattern, "-") {
					if high, pattern, err = classRune(pattern[1:]); err != nil {
						return nil, err
					}
				}
				class.ranges = append(class.ranges, low, high)
			}
			items = append(items, class)
		default:
			items = append(items, item{kind: 'r', r: r})
		}
	}
	return items, nil
}

func classRune(pattern string) (rune, string, error) {
	if pattern == "" || pattern[0] == '-' || pattern[0] == ']' {
		return 0, "", ErrBadPattern
	}
	if pattern[0] == '\\' {
		if pattern = pattern[1:]; pattern == "" {
			return 0, "", ErrBadPattern
		}
	}
	r, width := utf8.DecodeRuneInString(pattern)
	return r, pattern[width:], nil
}

func (it item) matches(r rune) bool {
	switch it.kind {
	case 'r':
		return r == it.r
	case '?':
		return r != '/'
	}
	in := false
	for i := 0; i < len(it.ranges); i += 2 {
		in = in || it.ranges[i] <= r && r <= it.ranges[i+1]
	}
	return in != it.negate
}

// Match tells whether the whole name matches the shell pattern. It checks the whole pattern and takes time
// in proportion to the pattern's length times the name's.
func Match(pattern, name string) (matched bool, err error) {
	items, err := parse(pattern)
	if err != nil {
		return false, err
	}
	// reach[i] tells whether the first i items can match what was read of the name so far.
	reach := make([]bool, len(items)+1)
	reach[0] = true
	for i, it := range items {
		reach[i+1] = reach[i] && it.kind == '*'
	}
	for _, r := range name {
		next := make([]bool, len(items)+1)
		for i, it := range items {
			if it.kind == '*' {
				next[i+1] = next[i] || reach[i+1] && r != '/'
			} else {
				next[i+1] = reach[i] && it.matches(r)
			}
		}
		reach = next
	}
	return reach[len(items)], nil
}
