// Package deflate is the DEFLATE format of RFC 1951 for compress/flate and compress/gzip, on whole texts.
package deflate

import (
	"errors"
	"io"
	"strconv"
)

type CorruptInputError int64

func (e CorruptInputError) Error() string {
	return "flate: corrupt input before offset " + strconv.FormatInt(int64(e), 10)
}

// The bases and extra bits of the length codes 257 to 285 and of the distance codes.
var (
	lengthBase  = []int{3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258}
	lengthExtra = []int{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0}
	distBase    = []int{1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577}
	distExtra   = []int{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13}
	// The order in which a dynamic block gives the lengths of the code-length code.
	lengthOrder = []int{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15}
)

var fixedDistanceLengths = []int{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}

// fixedLengths are the code lengths of the fixed literal and length code.
func fixedLengths() []int {
	lengths := make([]int, 288)
	for i := range lengths {
		switch {
		case i < 144:
			lengths[i] = 8
		case i < 256:
			lengths[i] = 9
		case i < 280:
			lengths[i] = 7
		default:
			lengths[i] = 8
		}
	}
	return lengths
}

// huffman decodes a canonical code: count[n] codes have n bits, and symbols lists them in code order.
type huffman struct {
	count   [16]int
	symbols []int
}

func newHuffman(lengths []int) (*huffman, bool) {
	h := &huffman{}
	for _, n := range lengths {
		h.count[n]++
	}
	h.count[0] = 0
	left := 1
	for n := 1; n < 16; n++ {
		if left = left<<1 - h.count[n]; left < 0 {
			return nil, false
		}
	}
	var offsets [16]int
	for n := 1; n < 15; n++ {
		offsets[n+1] = offsets[n] + h.count[n]
	}
	h.symbols = make([]int, len(lengths))
	for symbol, n := range lengths {
		if n != 0 {
			h.symbols[offsets[n]] = symbol
			offsets[n]++
		}
	}
	return h, true
}

type inflater struct {
	in    string
	at    int
	bits  uint
	nbits uint
	out   []byte
}

var errTruncated = errors.New("truncated")

func (f *inflater) need(n uint) (uint, error) {
	for f.nbits < n {
		if f.at == len(f.in) {
			return 0, errTruncated
		}
		f.bits |= uint(f.in[f.at]) << f.nbits
		f.at, f.nbits = f.at+1, f.nbits+8
	}
	v := f.bits & (1<<n - 1)
	f.bits, f.nbits = f.bits>>n, f.nbits-n
	return v, nil
}

func (f *inflater) decode(h *huffman) (int, error) {
	code, first, index := 0, 0, 0
	for n := 1; n < 16; n++ {
		bit, err := f.need(1)
		if err != nil {
			return 0, err
		}
		code |= int(bit)
		if count := h.count[n]; code-first < count {
			return h.symbols[index+code-first], nil
		} else {
			index, first = index+count, first+count
		}
		first, code = first<<1, code<<1
	}
	return 0, CorruptInputError(f.at)
}

func (f *inflater) stored() error {
	f.bits, f.nbits = 0, 0
	if f.at+4 > len(f.in) {
		return errTruncated
	}
	n := int(f.in[f.at]) | int(f.in[f.at+1])<<8
	if complement := int(f.in[f.at+2]) | int(f.in[f.at+3])<<8; n != ^complement&0xffff {
		return CorruptInputError(f.at)
	}
	f.at += 4
	if f.at+n > len(f.in) {
		return errTruncated
	}
	f.out = append(f.out, f.in[f.at:f.at+n]...)
	f.at += n
	return nil
}

func (f *inflater) codes(lengths, distances *huffman) error {
	for {
		symbol, err := f.decode(lengths)
		if err != nil {
			return err
		}
		if symbol < 256 {
			f.out = append(f.out, byte(symbol))
			continue
		} else if symbol == 256 {
			return nil
		}
		if symbol -= 257; symbol >= 29 {
			return CorruptInputError(f.at)
		}
		extra, err := f.need(uint(lengthExtra[symbol]))
		if err != nil {
			return err
		}
		length := lengthBase[symbol] + int(extra)
		if symbol, err = f.decode(distances); err != nil {
			return err
		} else if symbol >= 30 {
			return CorruptInputError(f.at)
		}
		if extra, err = f.need(uint(distExtra[symbol])); err != nil {
			return err
		}
		distance := distBase[symbol] + int(extra)
		if distance > len(f.out) {
			return CorruptInputError(f.at)
		}
		for start := len(f.out) - distance; length > 0; length-- {
			f.out = append(f.out, f.out[start])
			start++
		}
	}
}

func (f *inflater) dynamic() (*huffman, *huffman, error) {
	var counts [3]uint
	for i, bits := range []uint{5, 5, 4} {
		v, err := f.need(bits)
		if err != nil {
			return nil, nil, err
		}
		counts[i] = v
	}
	nlen, ndist, ncode := int(counts[0])+257, int(counts[1])+1, int(counts[2])+4
	if nlen > 286 || ndist > 30 {
		return nil, nil, CorruptInputError(f.at)
	}
	codeLengths := make([]int, 19)
	for i := range ncode {
		v, err := f.need(3)
		if err != nil {
			return nil, nil, err
		}
		codeLengths[lengthOrder[i]] = int(v)
	}
	code, ok := newHuffman(codeLengths)
	if !ok {
		return nil, nil, CorruptInputError(f.at)
	}
	lengths := make([]int, 0, nlen+ndist)
	for len(lengths) < nlen+ndist {
		symbol, err := f.decode(code)
		if err != nil {
			return nil, nil, err
		}
		if symbol < 16 {
			lengths = append(lengths, symbol)
			continue
		}
		repeat, value := uint(0), 0
		switch symbol {
		case 16:
			if len(lengths) == 0 {
				return nil, nil, CorruptInputError(f.at)
			}
			value = lengths[len(lengths)-1]
			repeat, err = f.need(2)
			repeat += 3
		case 17:
			repeat, err = f.need(3)
			repeat += 3
		default:
			repeat, err = f.need(7)
			repeat += 11
		}
		if err != nil {
			return nil, nil, err
		}
		if len(lengths)+int(repeat) > nlen+ndist {
			return nil, nil, CorruptInputError(f.at)
		}
		for range int(repeat) {
			lengths = append(lengths, value)
		}
	}
	literal, ok1 := newHuffman(lengths[:nlen])
	distance, ok2 := newHuffman(lengths[nlen:])
	if !ok1 || !ok2 || lengths[256] == 0 {
		return nil, nil, CorruptInputError(f.at)
	}
	return literal, distance, nil
}

// Inflate gives what the stream at the start of in holds, and where in the input it ended.
func Inflate(in string) ([]byte, int, error) {
	f := &inflater{in: in}
	for last := uint(0); last == 0; {
		header, err := f.need(3)
		var literal, distance *huffman
		switch {
		case err != nil:
		case header>>1 == 0:
			err = f.stored()
		case header>>1 == 1:
			literal, _ = newHuffman(fixedLengths())
			distance, _ = newHuffman(fixedDistanceLengths)
		case header>>1 == 2:
			literal, distance, err = f.dynamic()
		default:
			err = CorruptInputError(f.at)
		}
		if err == nil && literal != nil {
			err = f.codes(literal, distance)
		}
		if err == errTruncated {
			return f.out, f.at, io.ErrUnexpectedEOF
		} else if err != nil {
			return f.out, f.at, err
		}
		last = header & 1
	}
	return f.out, f.at, nil
}


// writer packs bits from the least significant on, as the format wants.
type writer struct {
	out   []byte
	bits  uint
	nbits uint
}

func (w *writer) put(v, n uint) {
	w.bits |= v << w.nbits
	for w.nbits += n; w.nbits >= 8; w.nbits -= 8 {
		w.out = append(w.out, byte(w.bits))
		w.bits >>= 8
	}
}

// code writes a Huffman code, whose bits go most significant first.
func (w *writer) code(v, n uint) {
	reversed := uint(0)
	for i := uint(0); i < n; i++ {
		reversed = reversed<<1 | v>>i&1
	}
	w.put(reversed, n)
}

func (w *writer) literal(symbol int) {
	switch {
	case symbol < 144:
		w.code(uint(0x30+symbol), 8)
	case symbol < 256:
		w.code(uint(0x190+symbol-144), 9)
	case symbol < 280:
		w.code(uint(symbol-256), 7)
	default:
		w.code(uint(0xc0+symbol-280), 8)
	}
}

// match writes a length from 3 to 258 and a distance from 1 to 32768.
func (w *writer) match(length, distance int) {
	symbol := len(lengthBase) - 1
	for lengthBase[symbol] > length {
		symbol--
	}
	w.literal(257 + symbol)
	w.put(uint(length-lengthBase[symbol]), uint(lengthExtra[symbol]))
	symbol = len(distBase) - 1
	for distBase[symbol] > distance {
		symbol--
	}
	w.code(uint(symbol), 5)
	w.put(uint(distance-distBase[symbol]), uint(distExtra[symbol]))
}

const (
	window    = 32768
	maxLength = 258
)

// Deflate compresses data into one final block. Level 0 stores; a negative level or 1 to 9 compress with
// matches, except HuffmanOnly (-2), which codes every byte as a literal.
func Deflate(data string, level int) []byte {
	w := &writer{}
	if level == 0 {
		for first := true; first || data != ""; first = false {
			n := min(len(data), 65535)
			last := uint(0)
			if n == len(data) {
				last = 1
			}
			w.put(last, 3)
			if w.nbits > 0 {
				w.put(0, 8-w.nbits)
			}
			w.out = append(w.out, byte(n), byte(n>>8), ^byte(n), ^byte(n>>8))
			w.out, data = append(w.out, data[:n]...), data[n:]
		}
		return w.out
	}
	w.put(1|1<<1, 3)
	// The last place of each three-byte prefix; one entry per hash, so a collision only loses a match.
	recent := make([]int, 1<<14)
	for i := range recent {
		recent[i] = -1
	}
	for i := 0; i < len(data); {
		if level == -2 || i+3 > len(data) {
			w.literal(int(data[i]))
			i++
			continue
		}
		hash := (int(data[i])<<8 ^ int(data[i+1])<<4 ^ int(data[i+2])) & (len(recent) - 1)
		candidate := recent[hash]
		recent[hash] = i
		length := 0
		if candidate >= 0 && i-candidate <= window {
			for length < maxLength && i+length < len(data) && data[candidate+length] == data[i+length] {
				length++
			}
		}
		if length < 3 {
			w.literal(int(data[i]))
			i++
			continue
		}
		w.match(length, i-candidate)
		i += length
	}
	w.literal(256)
	if w.nbits > 0 {
		w.put(0, 8-w.nbits)
	}
	return w.out
}
