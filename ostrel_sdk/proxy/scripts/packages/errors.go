package errors

import "internal/native"

type errorString struct{ text string }

func (e *errorString) Error() string { return e.text }

func New(text string) error { return &errorString{text} }

func Unwrap(err error) error {
	if wrapper, ok := err.(interface{ Unwrap() error }); ok {
		return wrapper.Unwrap()
	}
	return nil
}

func Is(err, target error) bool {
	if target == nil {
		return err == nil
	}
	for ; err != nil; err = Unwrap(err) {
		if native.Comparable(target) && err == target {
			return true
		}
		if matcher, ok := err.(interface{ Is(error) bool }); ok && matcher.Is(target) {
			return true
		}
	}
	return false
}

func As(err error, target any) bool {
	if target == nil || native.KindOf(target) != native.Pointer {
		panic("errors: target must be a non-nil pointer")
	}
	for ; err != nil; err = Unwrap(err) {
		if native.TryStore(target, err) {
			return true
		}
	}
	return false
}
