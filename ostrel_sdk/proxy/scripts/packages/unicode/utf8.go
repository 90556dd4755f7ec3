// Package utf8 counts, checks, reads and writes the runes of UTF-8 text.
package utf8

const (
	RuneError = '\uFFFD'
	RuneSelf  = 0x80
	MaxRune   = '\U0010FFFF'
	UTFMax    = 4
)

// DecodeRuneInString gives RuneError and width 1 for a byte that begins no valid encoding, and width 0 for
// empty text, as the language's own range loop decodes.
func DecodeRuneInString(s string) (rune, int) {
	if s == "" {
		return RuneError, 0
	}
	first, width := RuneError, len(s)
	for i, r := range s[:min(len(s), UTFMax)] {
		if i > 0 {
			width = i
			break
		}
		first = r
	}
	if first == RuneError && s[0] >= RuneSelf && !startsWithError(s) {
		width = 1
	}
	return first, width
}

// startsWithError tells whether the text begins with the encoding of RuneError itself.
func startsWithError(s string) bool { return len(s) >= 3 && s[:3] == "\uFFFD" }

func DecodeRune(p []byte) (rune, int) { return DecodeRuneInString(string(p[:min(len(p), UTFMax)])) }

func DecodeLastRuneInString(s string) (rune, int) {
	if s == "" {
		return RuneError, 0
	}
	for start := len(s) - 1; start >= 0 && start >= len(s)-UTFMax; start-- {
		if s[start] < RuneSelf || s[start] >= 0xC0 {
			if r, width := DecodeRuneInString(s[start:]); start+width == len(s) {
				return r, width
			}
			break
		}
	}
	return RuneError, 1
}

func DecodeLastRune(p []byte) (rune, int) { return DecodeLastRuneInString(string(p[max(0, len(p)-UTFMax):])) }

func RuneLen(r rune) int {
	switch {
	case r < 0:
		return -1
	case r < RuneSelf:
		return 1
	case r < 0x800:
		return 2
	case 0xD800 <= r && r < 0xE000:
		return -1
	case r < 0x10000:
		return 3
	case r <= MaxRune:
		return 4
	}
	return -1
}

func ValidRune(r rune) bool { return RuneLen(r) > 0 }

// EncodeRune writes RuneError for a rune that has no encoding.
func EncodeRune(p []byte, r rune) int { return copy(p, string(r)) }

func AppendRune(p []byte, r rune) []byte { return append(p, string(r)...) }

func RuneCountInString(s string) (n int) {
	for range s {
		n++
	}
	return n
}

func RuneCount(p []byte) int { return RuneCountInString(string(p)) }

func ValidString(s string) bool {
	for len(s) > 0 {
		r, width := DecodeRuneInString(s)
		if r == RuneError && width == 1 {
			return false
		}
		s = s[width:]
	}
	return true
}

func Valid(p []byte) bool { return ValidString(string(p)) }

// FullRune tells whether the bytes begin with a whole encoding, a valid one or not.
func FullRune(p []byte) bool { return FullRuneInString(string(p)) }

func FullRuneInString(s string) bool {
	if s == "" {
		return false
	}
	if r, width := DecodeRuneInString(s); r != RuneError || width != 1 {
		return true
	}
	need := 1
	switch c := s[0]; {
	case c >= 0xF0 && c < 0xF5:
		need = 4
	case c >= 0xE0 && c < 0xF0:
		need = 3
	case c >= 0xC2 && c < 0xE0:
		need = 2
	}
	// A sequence cut short by the end of the text is not yet whole; one broken earlier is.
	for i := 1; i < len(s) && i < need; i++ {
		if s[i] < 0x80 || s[i] >= 0xC0 {
			return true
		}
	}
	return len(s) >= need
}
