package math

import "internal/native"

const (
	E  = 2.718281828459045
	Pi = 3.141592653589793

	MaxInt8, MinInt8, MaxUint8    = 1<<7 - 1, -1 << 7, 1<<8 - 1
	MaxInt16, MinInt16, MaxUint16 = 1<<15 - 1, -1 << 15, 1<<16 - 1
	MaxInt32, MinInt32, MaxUint32 = 1<<31 - 1, -1 << 31, 1<<32 - 1
	MaxInt64, MinInt64, MaxUint64 = 1<<63 - 1, -1 << 63, 1<<64 - 1
	MaxInt, MinInt, MaxUint       = MaxInt64, MinInt64, MaxUint64

	MaxFloat32 = 3.4028234663852886e38
	MaxFloat64 = 1.7976931348623157e308

	SmallestNonzeroFloat64 = 4.9406564584124654e-324

	Sqrt2  = 1.4142135623730951
	Ln2    = 0.6931471805599453
	Log2E  = 1 / Ln2
	Ln10   = 2.302585092994046
	Log10E = 1 / Ln10
	Phi    = 1.618033988749895
)

var zero float64

func Inf(sign int) float64 {
	if sign < 0 {
		return -1 / zero
	}
	return 1 / zero
}

func IsInf(x float64, sign int) bool { return sign >= 0 && x > MaxFloat64 || sign <= 0 && x < -MaxFloat64 }

func Trunc(x float64) float64 {
	if x < 0 {
		return Ceil(x)
	}
	return Floor(x)
}

func NaN() float64             { return zero / zero }
func IsNaN(x float64) bool     { return x != x }
func Abs(x float64) float64    { return max(x, -x) + 0 }
func Max(x, y float64) float64 { return max(x, y) }
func Min(x, y float64) float64 { return min(x, y) }
func Floor(x float64) float64  { return native.Floor(x) }
func Ceil(x float64) float64   { return -native.Floor(-x) }
func Round(x float64) float64  { return native.Round(x) }
func Sqrt(x float64) float64   { return native.Sqrt(x) }
func Log(x float64) float64    { return native.Ln(x) }
func Log2(x float64) float64   { return native.Log2(x) }
func Log10(x float64) float64  { return native.Log10(x) }
func Exp(x float64) float64    { return native.Exp(x) }
func Pow(x, y float64) float64 { return native.Pow(x, y) }
func Mod(x, y float64) float64 { return native.Mod(x, y) }
func Sin(x float64) float64      { return native.Sin(x) }
func Cos(x float64) float64      { return native.Cos(x) }
func Tan(x float64) float64      { return native.Tan(x) }
func Asin(x float64) float64     { return native.Asin(x) }
func Acos(x float64) float64     { return native.Acos(x) }
func Atan(x float64) float64     { return native.Atan(x) }
func Atan2(y, x float64) float64 { return native.Atan2(y, x) }
func Hypot(p, q float64) float64 { return native.Hypot(p, q) }

func Float64bits(f float64) uint64     { return native.Float64bits(f) }
func Float64frombits(b uint64) float64 { return native.Float64frombits(b) }

const signBit = 1 << 63

func Signbit(x float64) bool { return Float64bits(x)&signBit != 0 }

func Copysign(f, sign float64) float64 {
	return Float64frombits(Float64bits(f)&^signBit | Float64bits(sign)&signBit)
}

// Modf gives the integer and the fraction of f, both with its sign.
func Modf(f float64) (integer float64, fraction float64) {
	integer = Copysign(Trunc(f), f)
	if IsInf(f, 0) {
		return integer, NaN()
	}
	return integer, Copysign(f-integer, f)
}
