// Package unicode classifies runes and changes their case. It knows ASCII, Latin-1, the Latin, Greek and
// Cyrillic alphabets with their cases, the letters and digits of Arabic script, and the common CJK blocks;
// a rune outside of these is neither letter nor digit and has one case.
package unicode

const (
	MaxRune         = '\U0010FFFF'
	ReplacementChar = '\uFFFD'
	MaxASCII        = '\u007F'
	MaxLatin1       = '\u00FF'
)

type span struct{ low, high rune }

func within(r rune, spans []span) bool {
	for _, s := range spans {
		if r >= s.low && r <= s.high {
			return true
		}
	}
	return false
}

var letters = []span{{'A', 'Z'}, {'a', 'z'}, {0xAA, 0xAA}, {0xB5, 0xB5}, {0xBA, 0xBA}, {0xC0, 0xD6}, {0xD8, 0xF6},
	{0xF8, 0x2C1}, {0x370, 0x373}, {0x376, 0x377}, {0x37B, 0x37D}, {0x386, 0x386}, {0x388, 0x3FF}, {0x400, 0x481},
	{0x48A, 0x52F}, {0x5D0, 0x5EA}, {0x620, 0x64A}, {0x66E, 0x66F}, {0x671, 0x6D3}, {0x6FA, 0x6FC},
	{0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}}

var digits = []span{{'0', '9'}, {0x660, 0x669}, {0x6F0, 0x6F9}}

var spaces = []span{{'\t', '\r'}, {' ', ' '}, {0x85, 0x85}, {0xA0, 0xA0}, {0x1680, 0x1680}, {0x2000, 0x200A},
	{0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}}

var punctuation = []span{{'!', '#'}, {'%', '*'}, {',', '/'}, {':', ';'}, {'?', '@'}, {'[', ']'}, {'_', '_'},
	{'{', '{'}, {'}', '}'}, {0xA1, 0xA1}, {0xA7, 0xA7}, {0xAB, 0xAB}, {0xB6, 0xB7}, {0xBB, 0xBB}, {0xBF, 0xBF},
	{0x60C, 0x60D}, {0x61B, 0x61B}, {0x61F, 0x61F}, {0x66A, 0x66D}, {0x2010, 0x2027}, {0x2030, 0x205E},
	{0x3001, 0x3003}}

func IsLetter(r rune) bool { return within(r, letters) }
func IsDigit(r rune) bool  { return within(r, digits) }
func IsNumber(r rune) bool { return IsDigit(r) || r == 0xB2 || r == 0xB3 || r == 0xB9 || r >= 0xBC && r <= 0xBE }
func IsSpace(r rune) bool  { return within(r, spaces) }
func IsPunct(r rune) bool  { return within(r, punctuation) }
func IsControl(r rune) bool {
	return r >= 0 && r < 0x20 || r >= 0x7F && r < 0xA0
}
func IsUpper(r rune) bool { return IsLetter(r) && ToLower(r) != r }
func IsLower(r rune) bool { return IsLetter(r) && ToUpper(r) != r || r == 0xDF }
func IsPrint(r rune) bool {
	return r == ' ' || (!IsControl(r) && !IsSpace(r) && r >= 0 && r <= MaxRune && (r < 0xD800 || r >= 0xE000))
}
func IsGraphic(r rune) bool { return IsPrint(r) || IsSpace(r) && !IsControl(r) }

// shift gives the distance from a lower-case rune to its upper case, 0 if it has none.
func shift(r rune) rune {
	switch {
	case r >= 'a' && r <= 'z', r >= 0xE0 && r <= 0xFE && r != 0xF7, r >= 0x3B1 && r <= 0x3CB && r != 0x3C2,
		r >= 0x430 && r <= 0x44F:
		return -32
	case r == 0xFF:
		return 0x178 - 0xFF
	case r >= 0x450 && r <= 0x45F:
		return -80
	case (r >= 0x100 && r <= 0x137 || r >= 0x14A && r <= 0x177 || r >= 0x460 && r <= 0x481 ||
		r >= 0x48A && r <= 0x4BF || r >= 0x4D0 && r <= 0x52F) && r%2 == 1:
		return -1
	case (r >= 0x139 && r <= 0x148 || r >= 0x179 && r <= 0x17E || r >= 0x4C1 && r <= 0x4CE) && r%2 == 0:
		return -1
	}
	return 0
}

func ToUpper(r rune) rune { return r + shift(r) }

func ToLower(r rune) rune {
	switch {
	case r == 0x178:
		return 0xFF
	case r == 0x3A2:
		return r
	case r >= 0x400 && r <= 0x40F:
		return r + 80
	}
	for _, distance := range []rune{32, 1} {
		if lower := r + distance; shift(lower) == -distance {
			return lower
		}
	}
	return r
}

func ToTitle(r rune) rune { return ToUpper(r) }

// SimpleFold gives the other case of a rune, or the rune itself.
func SimpleFold(r rune) rune {
	if upper := ToUpper(r); upper != r {
		return upper
	}
	return ToLower(r)
}
