// Package atomic needs no more than plain code, since no goroutine is interrupted inside a built-in package.
package atomic

func LoadInt32(p *int32) int32 { return *p }
func StoreInt32(p *int32, v int32) { *p = v }
func AddInt32(p *int32, delta int32) int32 { *p += delta; return *p }
func SwapInt32(p *int32, v int32) (old int32) { old, *p = *p, v; return }
func CompareAndSwapInt32(p *int32, old, v int32) bool { return *p == old && SwapInt32(p, v) == old }

func LoadInt64(p *int64) int64 { return *p }
func StoreInt64(p *int64, v int64) { *p = v }
func AddInt64(p *int64, delta int64) int64 { *p += delta; return *p }
func SwapInt64(p *int64, v int64) (old int64) { old, *p = *p, v; return }
func CompareAndSwapInt64(p *int64, old, v int64) bool { return *p == old && SwapInt64(p, v) == old }

func LoadUint32(p *uint32) uint32 { return *p }
func StoreUint32(p *uint32, v uint32) { *p = v }
func AddUint32(p *uint32, delta uint32) uint32 { *p += delta; return *p }
func SwapUint32(p *uint32, v uint32) (old uint32) { old, *p = *p, v; return }
func CompareAndSwapUint32(p *uint32, old, v uint32) bool { return *p == old && SwapUint32(p, v) == old }

func LoadUint64(p *uint64) uint64 { return *p }
func StoreUint64(p *uint64, v uint64) { *p = v }
func AddUint64(p *uint64, delta uint64) uint64 { *p += delta; return *p }
func SwapUint64(p *uint64, v uint64) (old uint64) { old, *p = *p, v; return }
func CompareAndSwapUint64(p *uint64, old, v uint64) bool { return *p == old && SwapUint64(p, v) == old }

type Int32 struct{ v int32 }

func (x *Int32) Load() int32 { return x.v }
func (x *Int32) Store(v int32) { x.v = v }
func (x *Int32) Add(delta int32) int32 { return AddInt32(&x.v, delta) }
func (x *Int32) Swap(v int32) (old int32) { old, x.v = x.v, v; return }
func (x *Int32) CompareAndSwap(old, v int32) bool { return x.v == old && x.Swap(v) == old }

type Int64 struct{ v int64 }

func (x *Int64) Load() int64 { return x.v }
func (x *Int64) Store(v int64) { x.v = v }
func (x *Int64) Add(delta int64) int64 { return AddInt64(&x.v, delta) }
func (x *Int64) Swap(v int64) (old int64) { old, x.v = x.v, v; return }
func (x *Int64) CompareAndSwap(old, v int64) bool { return x.v == old && x.Swap(v) == old }

type Bool struct{ v bool }

func (x *Bool) Load() bool { return x.v }
func (x *Bool) Store(v bool) { x.v = v }
func (x *Bool) Swap(v bool) (old bool) { old, x.v = x.v, v; return }
func (x *Bool) CompareAndSwap(old, v bool) bool { return x.v == old && x.Swap(v) == old }

type Value struct{ v any }

func (x *Value) Load() any   { return x.v }
func (x *Value) Store(v any) { x.v = v }
