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
func (t Time) Hour() int          { return t.secondOfDay() / 3600 }
func (t Time) Minute() int        { return t.secondOfDay() / 60 % 60 }
func (t Time) Second() int        { return t.secondOfDay() % 60 }
func (t Time) Nanosecond() int    { return int(t.UnixNano() - t.day()*86400e9 - int64(t.secondOfDay())*1e9) }

// day counts the days since 1970, and secondOfDay the seconds since midnight; both hold before 1970 too.
func (t Time) day() int64 {
	if ns := t.UnixNano(); ns < 0 {
		return (ns+1)/86400e9 - 1
	} else {
		return ns / 86400e9
	}
}

func (t Time) secondOfDay() int { return int((t.UnixNano() - t.day()*86400e9) / 1e9) }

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

var monthNames = []string{"January", "February", "March", "April", "May", "June", "July", "August", "September",
	"October", "November", "December"}

func (m Month) String() string {
	if January <= m && m <= December {
		return monthNames[m-1]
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

var dayNames = []string{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}

func (d Weekday) String() string {
	if Sunday <= d && d <= Saturday {
		return dayNames[d]
	}
	return "%!Weekday(" + strconv.Itoa(int(d)) + ")"
}

// daysFrom counts the days from 1970 to a date of the proleptic Gregorian calendar, and date goes back. Both
// count in eras of 400 years, which start in March.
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
	return int64(era)*146097 + int64(ofEra*365+ofEra/4-ofEra/100+ofYear) - 719468
}

func (t Time) date() (year, month, day int) {
	days := t.day() + 719468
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

func (t Time) Year() int          { year, _, _ := t.date(); return year }
func (t Time) Month() Month       { _, month, _ := t.Date(); return month }
func (t Time) Day() int           { _, _, day := t.date(); return day }
func (t Time) YearDay() int       { year, _, _ := t.date(); return int(t.day()-daysFrom(year, 1, 1)) + 1 }
func (t Time) Weekday() Weekday   { return Weekday((t.day()%7 + 11) % 7) }

func Date(year int, month Month, day, hour, minute, second, nanosecond int, _ *Location) Time {
	seconds := daysFrom(year, int(month), day)*86400 + int64(hour*3600+minute*60+second)
	return Unix(seconds, int64(nanosecond))
}

// Location is UTC, whatever its name.
type Location struct{ name string }

var UTC = &Location{"UTC"}
var Local = UTC

func (t Time) MarshalJSON() ([]byte, error) { return []byte(`"` + t.Format(RFC3339Nano) + `"`), nil }

func (t Time) MarshalText() ([]byte, error) { return []byte(t.Format(RFC3339Nano)), nil }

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
	RFC3339     = "2006-01-02T15:04:05Z07:00"
	RFC3339Nano = "2006-01-02T15:04:05.999999999Z07:00"
	RFC1123     = "Mon, 02 Jan 2006 15:04:05 MST"
	RFC1123Z    = "Mon, 02 Jan 2006 15:04:05 -0700"
	DateTime    = "2006-01-02 15:04:05"
	DateOnly    = "2006-01-02"
	TimeOnly    = "15:04:05"
)

// The fields of a layout that Format and Parse know. Any other text stands for itself.
var layoutFields = []string{"2006", "01", "02", "15", "04", "05", ".000", ".999999999", "Jan", "Mon", "MST",
	"Z07:00", "-0700"}

func fieldAt(layout string) string {
	for _, field := range layoutFields {
		if strings.HasPrefix(layout, field) {
			return field
		}
	}
	return ""
}

func padded(n, width int) string {
	text := "000000000" + strconv.Itoa(n)
	return text[len(text)-width:]
}

// Format writes UTC, and the zone as "UTC", "Z" or "+0000".
func (t Time) Format(layout string) (text string) {
	year, month, day := t.date()
	for layout != "" {
		field := fieldAt(layout)
		switch field {
		case "":
			text, layout = text+layout[:1], layout[1:]
			continue
		case "2006":
			text += padded(year, 4)
		case "01":
			text += padded(month, 2)
		case "02":
			text += padded(day, 2)
		case "15":
			text += padded(t.Hour(), 2)
		case "04":
			text += padded(t.Minute(), 2)
		case "05":
			text += padded(t.Second(), 2)
		case ".000":
			text += "." + padded(t.Nanosecond()/1e6, 3)
		case ".999999999":
			if fraction := strings.TrimRight(padded(t.Nanosecond(), 9), "0"); fraction != "" {
				text += "." + fraction
			}
		case "Jan":
			text += Month(month).String()[:3]
		case "Mon":
			text += t.Weekday().String()[:3]
		case "MST":
			text += "UTC"
		case "Z07:00":
			text += "Z"
		case "-0700":
			text += "+0000"
		}
		layout = layout[len(field):]
	}
	return text
}

// Parse knows the fields of Format. It takes a zone offset into account and any zone name as UTC, and reads
// a fraction after the seconds even where the layout has none. A layout without a year gives 1970.
func Parse(layout, value string) (Time, error) {
	fields := map[string]int{"2006": 1970, "01": 1, "02": 1}
	offset, rest := 0, value
	cannot := func(field string) (Time, error) {
		return Time{}, errors.New("parsing time " + strconv.Quote(value) + " as " + strconv.Quote(layout) +
			": cannot parse " + strconv.Quote(rest) + " as " + strconv.Quote(field))
	}
	number := func(width int) (int, bool) {
		if len(rest) < width {
			return 0, false
		}
		n, err := strconv.Atoi(rest[:width])
		if err != nil || rest[0] == '+' || rest[0] == '-' {
			return 0, false
		}
		rest = rest[width:]
		return n, true
	}
	named := func(names []string) (int, bool) {
		for i, name := range names {
			if strings.HasPrefix(rest, name[:3]) {
				rest = rest[3:]
				return i, true
			}
		}
		return 0, false
	}
	for layout := layout; layout != ""; {
		field := fieldAt(layout)
		ok := true
		switch field {
		case "":
			if ok = strings.HasPrefix(rest, layout[:1]); ok {
				rest = rest[1:]
			}
			field = layout[:1]
		case "2006":
			fields[field], ok = number(4)
		case "01", "02", "15", "04", "05":
			fields[field], ok = number(2)
			if field == "05" && len(rest) > 1 && rest[0] == '.' && rest[1] >= '0' && rest[1] <= '9' &&
				!strings.HasPrefix(layout[2:], ".0") {
				digits := 1
				for digits < len(rest) && rest[digits] >= '0' && rest[digits] <= '9' {
					digits++
				}
				fraction := (rest[1:digits] + "000000000")[:9]
				fields["ns"], _ = strconv.Atoi(fraction)
				rest = rest[digits:]
			}
		case ".000":
			if ok = strings.HasPrefix(rest, "."); ok {
				rest = rest[1:]
				fields["ns"], ok = number(3)
				fields["ns"] *= 1e6
			}
		case ".999999999":
		case "Jan":
			fields["01"], ok = named(monthNames)
			fields["01"]++
		case "Mon":
			_, ok = named(dayNames)
		case "MST":
			letters := 0
			for letters < len(rest) && letters < 5 && rest[letters] >= 'A' && rest[letters] <= 'Z' {
				letters++
			}
			if ok = letters >= 3; ok {
				rest = rest[letters:]
			}
		case "Z07:00", "-0700":
			if field == "Z07:00" && strings.HasPrefix(rest, "Z") {
				rest = rest[1:]
				break
			}
			sign := 1
			if strings.HasPrefix(rest, "-") {
				sign = -1
			} else if ok = strings.HasPrefix(rest, "+"); !ok {
				break
			}
			rest = rest[1:]
			hours, minutes := 0, 0
			if hours, ok = number(2); ok && field == "Z07:00" {
				if ok = strings.HasPrefix(rest, ":"); ok {
					rest = rest[1:]
				}
			}
			if ok {
				minutes, ok = number(2)
			}
			offset = sign * (hours*3600 + minutes*60)
		}
		if !ok {
			return cannot(field)
		}
		layout = layout[len(field):]
	}
	if rest != "" {
		return Time{}, errors.New("parsing time " + strconv.Quote(value) + ": extra text: " + strconv.Quote(rest))
	}
	year, month, day := fields["2006"], fields["01"], fields["02"]
	lengths := []int{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}
	if year%4 == 0 && (year%100 != 0 || year%400 == 0) {
		lengths[1]++
	}
	for _, check := range []struct {
		name  string
		value int
		limit int
	}{{"month", month, 12}, {"day", day, lengths[max(min(month, 12), 1)-1]}, {"hour", fields["15"], 23},
		{"minute", fields["04"], 59}, {"second", fields["05"], 59}} {
		if check.value < 0 || check.value > check.limit || (check.name == "month" || check.name == "day") &&
			check.value == 0 {
			return Time{}, errors.New("parsing time " + strconv.Quote(value) + ": " + check.name + " out of range")
		}
	}
	t := Date(year, Month(month), day, fields["15"], fields["04"], fields["05"], fields["ns"], UTC)
	return t.Add(-Duration(offset) * Second), nil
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
