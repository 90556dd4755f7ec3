// Package timelayout writes and reads the fields of a date by a layout, the reference time
// "Mon Jan 2 15:04:05 MST 2006" written the way the text is wanted. It knows nothing of Time itself.
package timelayout

import (
	"errors"
	"strconv"
	"strings"
)

// Fields are one date and time of day. Offset is the zone's offset east of UTC in seconds; YearDay is -1 when
// unknown.
type Fields struct {
	Year, Month, Day, Hour, Minute, Second, Nanosecond int
	Weekday, YearDay, Offset                           int
}

var MonthNames = []string{"January", "February", "March", "April", "May", "June", "July", "August", "September",
	"October", "November", "December"}

var DayNames = []string{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}

// The elements of a layout, as chunkAt tells them apart.
const (
	none = iota
	longMonth
	month
	numMonth
	zeroMonth
	longWeekday
	weekday
	day
	underDay
	zeroDay
	underYearDay
	zeroYearDay
	hour
	hour12
	zeroHour12
	minute
	zeroMinute
	second
	zeroSecond
	longYear
	year
	pm
	lowerPM
	zoneName
	isoZone      // Z0700
	isoZoneSecs  // Z070000
	isoZoneShort // Z07
	isoZoneColon // Z07:00
	isoZoneColonSecs
	numZone // -0700
	numZoneSecs
	numZoneShort
	numZoneColon
	numZoneColonSecs
	fraction0 // .000: always that many digits
	fraction9 // .999: as many as needed, and none for a whole second
)

// The texts of the elements; where one starts another, the longer comes first.
var elements = []struct {
	text string
	kind int
}{{"January", longMonth}, {"Jan", month}, {"Monday", longWeekday}, {"Mon", weekday}, {"MST", zoneName},
	{"002", zeroYearDay}, {"01", zeroMonth}, {"02", zeroDay}, {"03", zeroHour12}, {"04", zeroMinute},
	{"05", zeroSecond}, {"06", year}, {"15", hour}, {"1", numMonth}, {"2006", longYear}, {"2", day},
	{"__2", underYearDay}, {"_2", underDay}, {"3", hour12}, {"4", minute}, {"5", second}, {"PM", pm},
	{"pm", lowerPM}, {"Z070000", isoZoneSecs}, {"Z07:00:00", isoZoneColonSecs}, {"Z0700", isoZone},
	{"Z07:00", isoZoneColon}, {"Z07", isoZoneShort}, {"-070000", numZoneSecs}, {"-07:00:00", numZoneColonSecs},
	{"-0700", numZone}, {"-07:00", numZoneColon}, {"-07", numZoneShort}}

func isDigit(text string, i int) bool { return i < len(text) && '0' <= text[i] && text[i] <= '9' }

// chunkAt splits the layout at its first element: the literal text before it, the element and its text.
func chunkAt(layout string) (prefix string, kind int, element string, rest string) {
	for i := 0; i < len(layout); i++ {
		kind, length := none, 0
		tail := layout[i:]
		if strings.IndexByte("JM0123456_PpZ-.,", tail[0]) < 0 {
			continue
		}
		if strings.HasPrefix(tail, "_2006") {
			// An underscore before a year is text of its own.
			return layout[:i+1], longYear, "2006", layout[i+5:]
		}
		for _, element := range elements {
			if strings.HasPrefix(tail, element.text) {
				kind, length = element.kind, len(element.text)
				break
			}
		}
		if c := tail[0]; (c == '.' || c == ',') && len(tail) >= 2 && (tail[1] == '0' || tail[1] == '9') {
			end := 1
			for end < len(tail) && tail[end] == tail[1] {
				end++
			}
			if !isDigit(tail, end) {
				kind, length = fraction0, end
				if tail[1] == '9' {
					kind = fraction9
				}
			}
		}
		if kind != none {
			return layout[:i], kind, layout[i : i+length], layout[i+length:]
		}
	}
	return layout, none, "", ""
}

// The numeric elements: which of Format's values they write, in at least how many digits, padded with what.
var numberForms = map[int]struct {
	field, width int
	pad          byte
}{longYear: {0, 4, '0'}, year: {1, 2, '0'}, numMonth: {2, 0, '0'}, zeroMonth: {2, 2, '0'}, day: {3, 0, '0'},
	underDay: {3, 2, ' '}, zeroDay: {3, 2, '0'}, underYearDay: {4, 3, ' '}, zeroYearDay: {4, 3, '0'},
	hour: {5, 2, '0'}, hour12: {6, 0, '0'}, zeroHour12: {6, 2, '0'}, minute: {7, 0, '0'}, zeroMinute: {7, 2, '0'},
	second: {8, 0, '0'}, zeroSecond: {8, 2, '0'}}

// padded writes n with at least width digits, or with spaces in front where pad is a space.
func padded(out *strings.Builder, n, width int, pad byte) {
	if n < 0 {
		out.WriteByte('-')
		n = -n
	}
	digits := strconv.Itoa(n)
	for i := len(digits); i < width; i++ {
		out.WriteByte(pad)
	}
	out.WriteString(digits)
}

func writeZone(out *strings.Builder, kind, offset int) {
	if offset == 0 && kind >= isoZone && kind <= isoZoneColonSecs {
		out.WriteByte('Z')
		return
	}
	sign := byte('+')
	if offset < 0 {
		sign, offset = '-', -offset
	}
	out.WriteByte(sign)
	padded(out, offset/3600, 2, '0')
	colon := kind == isoZoneColon || kind == isoZoneColonSecs || kind == numZoneColon || kind == numZoneColonSecs
	short := kind == isoZoneShort || kind == numZoneShort
	if !short {
		if colon {
			out.WriteByte(':')
		}
		padded(out, offset/60%60, 2, '0')
	}
	if kind == isoZoneSecs || kind == isoZoneColonSecs || kind == numZoneSecs || kind == numZoneColonSecs {
		if colon {
			out.WriteByte(':')
		}
		padded(out, offset%60, 2, '0')
	}
}

// Format writes the fields by the layout; a zone name is always UTC.
func Format(layout string, f Fields) string {
	var out strings.Builder
	for layout != "" {
		prefix, kind, element, rest := chunkAt(layout)
		out.WriteString(prefix)
		layout = rest
		switch kind {
		case none:
		case longMonth:
			out.WriteString(MonthNames[f.Month-1])
		case month:
			out.WriteString(MonthNames[f.Month-1][:3])
		case longWeekday:
			out.WriteString(DayNames[f.Weekday])
		case weekday:
			out.WriteString(DayNames[f.Weekday][:3])
		case numMonth, zeroMonth, day, underDay, zeroDay, underYearDay, zeroYearDay, hour, hour12, zeroHour12, minute,
			zeroMinute, second, zeroSecond, longYear, year:
			form := numberForms[kind]
			values := []int{f.Year, (f.Year%100 + 100) % 100, f.Month, f.Day, f.YearDay, f.Hour, (f.Hour+11)%12 + 1,
				f.Minute, f.Second}
			padded(&out, values[form.field], form.width, form.pad)
		case pm, lowerPM:
			half := "AM"
			if f.Hour >= 12 {
				half = "PM"
			}
			if kind == lowerPM {
				half = strings.ToLower(half)
			}
			out.WriteString(half)
		case zoneName:
			out.WriteString("UTC")
		case fraction0, fraction9:
			digits := strconv.Itoa(f.Nanosecond + 1e9)[1 : len(element)]
			if kind == fraction9 {
				digits = strings.TrimRight(digits, "0")
			}
			if digits != "" {
				out.WriteByte(element[0])
				out.WriteString(digits)
			}
		default:
			writeZone(&out, kind, f.Offset)
		}
	}
	return out.String()
}

func quote(text string) string { return strconv.Quote(text) }

// number reads up to width digits (exactly width when fixed) from the front of text.
func number(text string, width int, fixed bool) (int, string, bool) {
	length := 0
	for length < width && isDigit(text, length) {
		length++
	}
	if length == 0 || fixed && length < width {
		return 0, text, false
	}
	n, _ := strconv.Atoi(text[:length])
	return n, text[length:], true
}

// name reads one of names, in any case, in full or by its first three letters.
func name(text string, names []string, short bool) (int, string, bool) {
	for i, full := range names {
		if short {
			full = full[:3]
		}
		if len(text) >= len(full) && strings.EqualFold(text[:len(full)], full) {
			return i, text[len(full):], true
		}
	}
	return 0, text, false
}

// nanoseconds reads a separator and the digits after it; digits past the ninth count for nothing.
func nanoseconds(text string) int {
	digits := (text[1:] + "000000000")[:9]
	n, _ := strconv.Atoi(digits)
	return n
}

// optionalFraction reads a fraction of a second of any length, if the text starts with one.
func optionalFraction(text string) (int, string) {
	if len(text) < 2 || text[0] != '.' && text[0] != ',' || !isDigit(text, 1) {
		return 0, text
	}
	end := 2
	for isDigit(text, end) {
		end++
	}
	return nanoseconds(text[:end]), text[end:]
}

// skipLiteral matches text of the layout; a run of spaces there takes a run of one or more in the value.
func skipLiteral(value, literal string) (string, bool) {
	for literal != "" {
		if literal[0] == ' ' {
			if value != "" && value[0] != ' ' {
				return value, false
			}
			literal, value = strings.TrimLeft(literal, " "), strings.TrimLeft(value, " ")
			continue
		}
		if value == "" || value[0] != literal[0] {
			return value, false
		}
		literal, value = literal[1:], value[1:]
	}
	return value, true
}

func parseZone(value string, kind int) (int, string, bool) {
	if kind <= isoZoneColonSecs && strings.HasPrefix(value, "Z") {
		return 0, value[1:], true
	}
	if value == "" || value[0] != '+' && value[0] != '-' {
		return 0, value, false
	}
	sign, rest := 1, value[1:]
	if value[0] == '-' {
		sign = -1
	}
	colon := kind == isoZoneColon || kind == isoZoneColonSecs || kind == numZoneColon || kind == numZoneColonSecs
	parts := 2
	switch kind {
	case isoZoneShort, numZoneShort:
		parts = 1
	case isoZoneSecs, isoZoneColonSecs, numZoneSecs, numZoneColonSecs:
		parts = 3
	}
	offset := 0
	for i := range parts {
		if i > 0 && colon {
			if !strings.HasPrefix(rest, ":") {
				return 0, value, false
			}
			rest = rest[1:]
		}
		n, after, ok := number(rest, 2, true)
		if !ok {
			return 0, value, false
		}
		offset, rest = offset*60+n, after
	}
	for i := parts; i < 3; i++ {
		offset *= 60
	}
	return sign * offset, rest, true
}

// Parse reads value by the layout. Fields that the layout lacks are zero, or one where zero is no date.
func Parse(layout, value string) (Fields, error) {
	f := Fields{Month: 1, Day: 1, YearDay: -1}
	fullLayout, fullValue, rest := layout, value, value
	half, monthGiven, dayGiven := "", false, false
	for layout != "" {
		prefix, kind, element, after := chunkAt(layout)
		var ok bool
		if rest, ok = skipLiteral(rest, prefix); !ok {
			return f, errors.New("parsing time " + quote(fullValue) + " as " + quote(fullLayout) +
				": cannot parse " + quote(rest) + " as " + quote(prefix))
		}
		if kind == none {
			break
		}
		layout = after
		before, outOfRange := rest, ""
		inRange := func(n, low, high int, what string) {
			if ok && (n < low || n > high) {
				outOfRange = what
			}
		}
		ok = true
		switch kind {
		case longMonth, month:
			monthGiven = true
			f.Month, rest, ok = name(rest, MonthNames, kind == month)
			f.Month++
		case numMonth, zeroMonth:
			monthGiven = true
			f.Month, rest, ok = number(rest, 2, kind == zeroMonth)
			inRange(f.Month, 1, 12, "month")
		case longWeekday, weekday:
			_, rest, ok = name(rest, DayNames, kind == weekday)
		case day, underDay, zeroDay:
			dayGiven = true
			if kind == underDay && strings.HasPrefix(rest, " ") {
				rest = rest[1:]
			}
			f.Day, rest, ok = number(rest, 2, kind == zeroDay)
		case underYearDay, zeroYearDay:
			if kind == underYearDay {
				for i := 0; i < 2 && strings.HasPrefix(rest, " "); i++ {
					rest = rest[1:]
				}
			}
			f.YearDay, rest, ok = number(rest, 3, kind == zeroYearDay)
			inRange(f.YearDay, 1, 366, "day-of-year")
		case hour:
			f.Hour, rest, ok = number(rest, 2, false)
			inRange(f.Hour, 0, 23, "hour")
		case hour12, zeroHour12:
			f.Hour, rest, ok = number(rest, 2, kind == zeroHour12)
			inRange(f.Hour, 0, 12, "hour")
		case minute, zeroMinute:
			f.Minute, rest, ok = number(rest, 2, kind == zeroMinute)
			inRange(f.Minute, 0, 59, "minute")
		case second, zeroSecond:
			f.Second, rest, ok = number(rest, 2, kind == zeroSecond)
			inRange(f.Second, 0, 59, "second")
			// A fraction after the seconds counts even where the layout has none.
			if _, next, _, _ := chunkAt(layout); ok && next != fraction0 && next != fraction9 {
				f.Nanosecond, rest = optionalFraction(rest)
			}
		case longYear:
			if ok = len(rest) >= 4 && isDigit(rest, 0); ok {
				f.Year, rest, ok = number(rest, 4, true)
			}
		case year:
			if f.Year, rest, ok = number(rest, 2, true); ok {
				f.Year += 1900
				if f.Year < 1969 {
					f.Year += 100
				}
			}
		case pm, lowerPM:
			if ok = len(rest) >= 2; ok {
				half = strings.ToUpper(rest[:2])
				ok = half == "AM" || half == "PM"
				rest = rest[2:]
			}
		case zoneName:
			letters := 0
			for letters < len(rest) && letters < 5 && rest[letters] >= 'A' && rest[letters] <= 'Z' {
				letters++
			}
			if ok = letters >= 3; ok {
				rest = rest[letters:]
			}
		case fraction0:
			if ok = len(rest) >= len(element) && rest[0] == element[0]; ok {
				for i := 1; i < len(element); i++ {
					ok = ok && isDigit(rest, i)
				}
				if ok {
					f.Nanosecond, rest = nanoseconds(rest[:len(element)]), rest[len(element):]
				}
			}
		case fraction9:
			f.Nanosecond, rest = optionalFraction(rest)
		default:
			f.Offset, rest, ok = parseZone(rest, kind)
		}
		if !ok {
			return f, errors.New("parsing time " + quote(fullValue) + " as " + quote(fullLayout) +
				": cannot parse " + quote(before) + " as " + quote(element))
		}
		if outOfRange != "" {
			return f, errors.New("parsing time " + quote(fullValue) + ": " + outOfRange + " out of range")
		}
	}
	if rest != "" {
		return f, errors.New("parsing time " + quote(fullValue) + ": extra text: " + quote(rest))
	}
	if half == "PM" && f.Hour < 12 {
		f.Hour += 12
	} else if half == "AM" && f.Hour == 12 {
		f.Hour = 0
	}
	leap := f.Year%4 == 0 && (f.Year%100 != 0 || f.Year%400 == 0)
	lengths := []int{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}
	if leap {
		lengths[1]++
	}
	if f.YearDay >= 0 {
		// The day of the year names the date, and must agree with a month and day that were given too.
		remaining, m := f.YearDay, 0
		for m < 12 && remaining > lengths[m] {
			remaining -= lengths[m]
			m++
		}
		if m == 12 {
			return f, errors.New("parsing time " + quote(fullValue) + ": day-of-year out of range")
		}
		if dayGiven && f.Day != remaining || monthGiven && f.Month != m+1 {
			return f, errors.New("parsing time " + quote(fullValue) + ": day-of-year does not match month")
		}
		f.Month, f.Day = m+1, remaining
	}
	if f.Day < 1 || f.Day > lengths[f.Month-1] {
		return f, errors.New("parsing time " + quote(fullValue) + ": day out of range")
	}
	return f, nil
}
