// Package time knows UTC only.
package time

import (
	"errors"
	"fmt"
	"internal/native"
	"internal/timelayout"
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
	case d == -1<<63:
		// The only one whose negation does not fit.
		return "-2562047h47m16.854775808s"
	case d < 0:
		return "-" + (-d).String()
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

// Time counts seconds from the start of year 1, as the zero time, and the nanoseconds within the second.
type Time struct {
	sec  int64
	nsec int64 // 0 to 1e9 - 1.
}

// The seconds from year 1 to 1970.
const unixToInternal int64 = (1969*365 + 1969/4 - 1969/100 + 1969/400) * 86400

func Unix(seconds, nanoseconds int64) Time {
	seconds += nanoseconds / 1e9
	nanoseconds %= 1e9
	if nanoseconds < 0 {
		seconds, nanoseconds = seconds-1, nanoseconds+1e9
	}
	return Time{seconds + unixToInternal, nanoseconds}
}

func UnixMilli(milliseconds int64) Time { return Unix(milliseconds/1e3, milliseconds%1e3*1e6) }
func UnixMicro(microseconds int64) Time { return Unix(microseconds/1e6, microseconds%1e6*1e3) }
func Now() Time                         { return Unix(0, native.Now()) }
func Since(t Time) Duration             { return Now().Sub(t) }
func Until(t Time) Duration             { return t.Sub(Now()) }

func (t Time) IsZero() bool                    { return t.sec == 0 && t.nsec == 0 }
func (t Time) Before(u Time) bool              { return t.sec < u.sec || t.sec == u.sec && t.nsec < u.nsec }
func (t Time) After(u Time) bool               { return u.Before(t) }
func (t Time) Equal(u Time) bool               { return t == u }
func (t Time) UTC() Time                       { return t }
func (t Time) Local() Time                     { return t }
func (t Time) In(*Location) Time               { return t }
func (t Time) Location() *Location             { return UTC }
func (t Time) Zone() (name string, offset int) { return "UTC", 0 }
func (t Time) Unix() int64                     { return t.sec - unixToInternal }
func (t Time) UnixNano() int64                 { return t.Unix()*1e9 + t.nsec }
func (t Time) UnixMicro() int64                { return t.Unix()*1e6 + t.nsec/1e3 }
func (t Time) UnixMilli() int64                { return t.Unix()*1e3 + t.nsec/1e6 }
func (t Time) Hour() int                       { return t.secondOfDay() / 3600 }
func (t Time) Minute() int                     { return t.secondOfDay() / 60 % 60 }
func (t Time) Second() int                     { return t.secondOfDay() % 60 }
func (t Time) Nanosecond() int                 { return int(t.nsec) }

func (t Time) Compare(u Time) int {
	switch {
	case t.Before(u):
		return -1
	case u.Before(t):
		return 1
	}
	return 0
}

// day counts the days since year 1, and secondOfDay the seconds since midnight; both hold before it too.
func (t Time) day() int64 {
	if t.sec < 0 {
		return (t.sec+1)/86400 - 1
	}
	return t.sec / 86400
}

func (t Time) secondOfDay() int { return int(t.sec - t.day()*86400) }

func (t Time) Add(d Duration) Time {
	return Time{t.sec + int64(d/Second), t.nsec + int64(d%Second)}.normal()
}

func (t Time) normal() Time {
	if t.nsec < 0 {
		return Time{t.sec - 1, t.nsec + 1e9}
	} else if t.nsec >= 1e9 {
		return Time{t.sec + 1, t.nsec - 1e9}
	}
	return t
}

// Sub saturates where the difference does not fit a Duration.
func (t Time) Sub(u Time) Duration {
	d := Duration((t.sec-u.sec)*1e9 + (t.nsec - u.nsec))
	switch {
	case u.Add(d).Equal(t):
		return d
	case t.Before(u):
		return -1 << 63
	}
	return 1<<63 - 1
}

func (t Time) AddDate(years, months, days int) Time {
	year, month, day := t.Date()
	return Date(year+years, month+Month(months), day+days, t.Hour(), t.Minute(), t.Second(), t.Nanosecond(), UTC)
}

// sinceZero is what is left of t, counted from the zero time, after whole multiples of d.
func (t Time) sinceZero(d Duration) Duration {
	addMod := func(a, b, m uint64) uint64 {
		if a >= m-b {
			return a - (m - b)
		}
		return a + b
	}
	m := uint64(d)
	seconds := t.sec % int64(d)
	if seconds < 0 {
		seconds += int64(d)
	}
	left, times := uint64(0), uint64(1e9)%m
	for a := uint64(seconds); times > 0; times >>= 1 {
		if times&1 == 1 {
			left = addMod(left, a, m)
		}
		a = addMod(a, a, m)
	}
	return Duration(addMod(left, uint64(t.nsec)%m, m))
}

func (t Time) Truncate(d Duration) Time {
	if d <= 0 {
		return t
	}
	return t.Add(-t.sinceZero(d))
}

// Round rounds halfway values up.
func (t Time) Round(d Duration) Time {
	if d <= 0 {
		return t
	}
	left := t.sinceZero(d)
	if left < d-left {
		return t.Add(-left)
	}
	return t.Add(d - left)
}

type Month int

const (
	January Month = 1 + iota
	February
	March
	April
	May
	June
	July
	August
	September
	October
	November
	December
)

func (m Month) String() string {
	if January <= m && m <= December {
		return timelayout.MonthNames[m-1]
	}
	return "%!Month(" + strconv.Itoa(int(m)) + ")"
}

type Weekday int

const (
	Sunday Weekday = iota
	Monday
	Tuesday
	Wednesday
	Thursday
	Friday
	Saturday
)

func (d Weekday) String() string {
	if Sunday <= d && d <= Saturday {
		return timelayout.DayNames[d]
	}
	return "%!Weekday(" + strconv.Itoa(int(d)) + ")"
}

// daysFrom counts the days from year 1 to a date of the proleptic Gregorian calendar, and date goes back.
// Both count in eras of 400 years, which start in March.
func daysFrom(year, month, day int) int64 {
	if month <= 2 {
		year--
	}
	era := year / 400
	if year < 0 {
		era = (year - 399) / 400
	}
	ofEra := year - era*400
	ofYear := (153*((month+9)%12)+2)/5 + day - 1
	return int64(era)*146097 + int64(ofEra*365+ofEra/4-ofEra/100+ofYear) - 306
}

func (t Time) date() (year, month, day int) {
	days := t.day() + 306
	era := days / 146097
	if days < 0 {
		era = (days - 146096) / 146097
	}
	ofEra := int(days - era*146097)
	ofYearOfEra := (ofEra - ofEra/1460 + ofEra/36524 - ofEra/146096) / 365
	ofYear := ofEra - (365*ofYearOfEra + ofYearOfEra/4 - ofYearOfEra/100)
	shifted := (5*ofYear + 2) / 153
	day = ofYear - (153*shifted+2)/5 + 1
	month = (shifted+2)%12 + 1
	year = ofYearOfEra + int(era)*400
	if month <= 2 {
		year++
	}
	return year, month, day
}

func (t Time) Date() (year int, month Month, day int) {
	y, m, d := t.date()
	return y, Month(m), d
}

func (t Time) Year() int        { year, _, _ := t.date(); return year }
func (t Time) Month() Month     { _, month, _ := t.Date(); return month }
func (t Time) Day() int         { _, _, day := t.date(); return day }
func (t Time) YearDay() int     { year, _, _ := t.date(); return int(t.day()-daysFrom(year, 1, 1)) + 1 }
func (t Time) Weekday() Weekday { return Weekday(((t.day()+1)%7 + 7) % 7) }

// Date takes values outside their usual ranges: October 32 is November 1.
func Date(year int, month Month, day, hour, minute, second, nanosecond int, _ *Location) Time {
	months := int(month) - 1
	year += months / 12
	if months %= 12; months < 0 {
		year, months = year-1, months+12
	}
	seconds := (daysFrom(year, months+1, 1)+int64(day-1))*86400 + int64(hour)*3600 + int64(minute)*60 + int64(second)
	return Unix(seconds-unixToInternal, int64(nanosecond))
}

// Location is UTC, whatever its name.
type Location struct{ name string }

func (l *Location) String() string { return l.name }

var UTC = &Location{"UTC"}
var Local = UTC

func (t Time) MarshalJSON() ([]byte, error) {
	if year := t.Year(); year < 0 || year > 9999 {
		return nil, errors.New("Time.MarshalJSON: year outside of range [0,9999]")
	}
	return []byte(`"` + t.Format(RFC3339Nano) + `"`), nil
}

func (t Time) MarshalText() ([]byte, error) {
	if year := t.Year(); year < 0 || year > 9999 {
		return nil, errors.New("Time.MarshalText: year outside of range [0,9999]")
	}
	return []byte(t.Format(RFC3339Nano)), nil
}

func (t *Time) UnmarshalText(data []byte) error {
	parsed, err := Parse(RFC3339, string(data))
	if err == nil {
		*t = parsed
	}
	return err
}

// UnmarshalJSON reads a quoted RFC 3339 time; null leaves the time as it is.
func (t *Time) UnmarshalJSON(data []byte) error {
	text := string(data)
	if text == "null" {
		return nil
	}
	if len(text) < 2 || text[0] != '"' || text[len(text)-1] != '"' {
		return errors.New("Time.UnmarshalJSON: input is not a JSON string")
	}
	parsed, err := Parse(RFC3339, text[1:len(text)-1])
	if err == nil {
		*t = parsed
	}
	return err
}

const (
	Layout      = "01/02 03:04:05PM '06 -0700"
	ANSIC       = "Mon Jan _2 15:04:05 2006"
	UnixDate    = "Mon Jan _2 15:04:05 MST 2006"
	RubyDate    = "Mon Jan 02 15:04:05 -0700 2006"
	RFC822      = "02 Jan 06 15:04 MST"
	RFC822Z     = "02 Jan 06 15:04 -0700"
	RFC850      = "Monday, 02-Jan-06 15:04:05 MST"
	RFC1123     = "Mon, 02 Jan 2006 15:04:05 MST"
	RFC1123Z    = "Mon, 02 Jan 2006 15:04:05 -0700"
	RFC3339     = "2006-01-02T15:04:05Z07:00"
	RFC3339Nano = "2006-01-02T15:04:05.999999999Z07:00"
	Kitchen     = "3:04PM"
	Stamp       = "Jan _2 15:04:05"
	StampMilli  = "Jan _2 15:04:05.000"
	StampMicro  = "Jan _2 15:04:05.000000"
	StampNano   = "Jan _2 15:04:05.000000000"
	DateTime    = "2006-01-02 15:04:05"
	DateOnly    = "2006-01-02"
	TimeOnly    = "15:04:05"
)

// Format writes UTC: the zone name as "UTC" and the offset as "Z" or "+0000".
func (t Time) Format(layout string) string {
	year, month, day := t.date()
	return timelayout.Format(layout, timelayout.Fields{Year: year, Month: month, Day: day, Hour: t.Hour(),
		Minute: t.Minute(), Second: t.Second(), Nanosecond: t.Nanosecond(), Weekday: int(t.Weekday()),
		YearDay: t.YearDay()})
}

func (t Time) AppendFormat(out []byte, layout string) []byte { return append(out, t.Format(layout)...) }

// Parse takes a zone offset into account and any zone name as UTC. Fields that the layout lacks are zero, or
// one where zero is no date: a layout without a date gives January 1 of year 0.
func Parse(layout, value string) (Time, error) {
	f, err := timelayout.Parse(layout, value)
	if err != nil {
		return Time{}, err
	}
	t := Date(f.Year, Month(f.Month), f.Day, f.Hour, f.Minute, f.Second, f.Nanosecond, UTC)
	return t.Add(-Duration(f.Offset) * Second), nil
}

func (t Time) String() string { return t.Format("2006-01-02 15:04:05.999999999 -0700 MST") }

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
