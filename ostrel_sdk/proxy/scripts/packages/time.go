// Package time knows UTC only.
package time

import (
	"errors"
	"fmt"
	"internal/native"
	"strconv"
	"strings"
)

type Duration int64

const (
	Nanosecond  Duration = 1
	Microsecond          = 1000 * Nanosecond
	Millisecond          = 1000 * Microsecond
	Second               = 1000 * Millisecond
	Minute               = 60 * Second
	Hour                 = 60 * Minute
)

func (d Duration) Nanoseconds() int64  { return int64(d) }
func (d Duration) Microseconds() int64 { return int64(d / Microsecond) }
func (d Duration) Milliseconds() int64 { return int64(d / Millisecond) }
func (d Duration) Seconds() float64    { return float64(d) / float64(Second) }
func (d Duration) Minutes() float64    { return float64(d) / float64(Minute) }
func (d Duration) Hours() float64      { return float64(d) / float64(Hour) }
func (d Duration) Abs() Duration       { return max(d, -d) }

func (d Duration) Truncate(unit Duration) Duration { return d - d%max(unit, 1) }

func (d Duration) Round(unit Duration) Duration {
	if d < 0 {
		return (d - max(unit, 0)/2).Truncate(unit)
	}
	return (d + max(unit, 0)/2).Truncate(unit)
}

func (d Duration) in(unit Duration) string {
	return strconv.FormatFloat(float64(d)/float64(unit), 'f', -1, 64)
}

func (d Duration) String() string {
	switch {
	case d == 0:
		return "0s"
	case d < 0:
		return "-" + (-max(d, -1<<63+1)).String()
	case d < Microsecond:
		return d.in(Nanosecond) + "ns"
	case d < Millisecond:
		return d.in(Microsecond) + "µs"
	case d < Second:
		return d.in(Millisecond) + "ms"
	case d < Minute:
		return d.in(Second) + "s"
	case d < Hour:
		return fmt.Sprintf("%dm%ss", d/Minute, (d % Minute).in(Second))
	}
	return fmt.Sprintf("%dh%dm%ss", d/Hour, d%Hour/Minute, (d % Minute).in(Second))
}

func ParseDuration(text string) (total Duration, err error) {
	const digits = "0123456789."
	units := map[string]Duration{"ns": 1, "us": 1e3, "µs": 1e3, "ms": 1e6, "s": Second, "m": Minute, "h": Hour}
	rest := strings.TrimPrefix(strings.TrimPrefix(text, "-"), "+")
	for more := rest != "0"; more; more = rest != "" {
		unit := strings.TrimLeft(rest, digits)
		number, err := strconv.ParseFloat(rest[:len(rest)-len(unit)], 64)
		end := strings.IndexAny(unit+"0", digits)
		if err != nil || units[unit[:end]] == 0 {
			return 0, errors.New("time: invalid duration " + strconv.Quote(text))
		}
		total, rest = total+Duration(native.Round(number*float64(units[unit[:end]]))), unit[end:]
	}
	if text[0] == '-' {
		total = -total
	}
	return total, nil
}

// Time counts nanoseconds from the smallest int64, so that the zero time lies before all others.
type Time struct{ ticks uint64 }

const epoch = 1 << 63

func Unix(seconds, nanoseconds int64) Time { return Time{epoch + uint64(seconds*1e9+nanoseconds)} }
func UnixMilli(milliseconds int64) Time    { return Unix(0, milliseconds*1e6) }
func Now() Time                            { return Unix(0, native.Now()) }
func Since(t Time) Duration                { return Now().Sub(t) }
func Until(t Time) Duration                { return t.Sub(Now()) }

func (t Time) IsZero() bool       { return t.ticks == 0 }
func (t Time) Before(u Time) bool { return t.ticks < u.ticks }
func (t Time) After(u Time) bool  { return t.ticks > u.ticks }
func (t Time) Equal(u Time) bool  { return t == u }
func (t Time) UTC() Time          { return t }
func (t Time) UnixNano() int64    { return int64(t.ticks - epoch) }
func (t Time) UnixMicro() int64   { return t.UnixNano() / 1e3 }
func (t Time) UnixMilli() int64   { return t.UnixNano() / 1e6 }
func (t Time) Unix() int64        { return t.UnixNano() / 1e9 }
func (t Time) Hour() int          { return int(t.Unix() / 3600 % 24) }
func (t Time) Minute() int        { return int(t.Unix() / 60 % 60) }
func (t Time) Second() int        { return int(t.Unix() % 60) }
func (t Time) Nanosecond() int    { return int(t.UnixNano() % 1e9) }

func (t Time) Add(d Duration) Time {
	if d > 0 {
		return Time{t.ticks + min(uint64(d), ^t.ticks)}
	}
	return Time{t.ticks - min(uint64(-d), t.ticks)}
}

func (t Time) Sub(u Time) Duration {
	if t.Before(u) {
		return -u.Sub(t)
	}
	return Duration(min(t.ticks-u.ticks, 1<<63-1))
}

func (t Time) date() (year, month, day int) {
	days := int(t.Unix() / 86400)
	for year = 1970; ; year++ {
		lengths := []int{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}
		if year%4 == 0 && (year%100 != 0 || year%400 == 0) {
			lengths[1]++
		}
		for i, length := range lengths {
			if days < length {
				return year, i + 1, days + 1
			}
			days -= length
		}
	}
}

const (
	RFC3339  = "2006-01-02T15:04:05Z07:00"
	DateTime = "2006-01-02 15:04:05"
)

// Format knows the fields of RFC3339, and ".000".
func (t Time) Format(layout string) (text string) {
	year, month, day := t.date()
	fields := map[string]int{"2006": year, "01": month, "02": day, "15": t.Hour(), "04": t.Minute(),
		"05": t.Second(), "000": t.Nanosecond() / 1e6}
scan:
	for layout = strings.ReplaceAll(layout, "Z07:00", "Z"); layout != ""; {
		for name, value := range fields {
			if strings.HasPrefix(layout, name) {
				padded := "000" + strconv.Itoa(value)
				text, layout = text+padded[len(padded)-len(name):], layout[len(name):]
				continue scan
			}
		}
		text, layout = text+layout[:1], layout[1:]
	}
	return text
}

func (t Time) String() string { return t.Format(DateTime+".000") + " +0000 UTC" }

type Timer struct {
	C    <-chan Time
	id   int
	fire func()
}

func (t *Timer) Stop() bool { return native.Cancel(t.id) }

func (t *Timer) Reset(d Duration) bool {
	wasActive := t.Stop()
	t.id = native.AfterFunc(int64(d), t.fire)
	return wasActive
}

func AfterFunc(d Duration, f func()) *Timer {
	t := &Timer{fire: f}
	t.Reset(d)
	return t
}

func offer(c chan<- Time) {
	select {
	case c <- Now():
	default:
	}
}

func NewTimer(d Duration) *Timer {
	c := make(chan Time, 1)
	t := AfterFunc(d, func() { offer(c) })
	t.C = c
	return t
}

func After(d Duration) <-chan Time { return NewTimer(d).C }
func Sleep(d Duration)             { <-After(d) }

type Ticker struct {
	C      <-chan Time
	timer  *Timer
	period Duration // 0 when stopped.
}

func NewTicker(period Duration) *Ticker {
	c := make(chan Time, 1)
	t := &Ticker{C: c, timer: &Timer{}}
	t.timer.fire = func() {
		if t.period > 0 {
			offer(c)
			t.timer.Reset(t.period)
		}
	}
	t.Reset(period)
	return t
}

func (t *Ticker) Reset(period Duration) {
	if period <= 0 {
		panic("non-positive interval for a ticker")
	}
	t.period = period
	t.timer.Reset(period)
}

func (t *Ticker) Stop() {
	t.period = 0
	t.timer.Stop()
}

func Tick(period Duration) <-chan Time { return NewTicker(period).C }
