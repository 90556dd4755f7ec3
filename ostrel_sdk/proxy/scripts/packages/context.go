package context

import (
	"errors"
	"time"
)

type Context interface {
	Deadline() (time.Time, bool)
	Done() <-chan struct{}
	Err() error
	Value(key any) any
}

type CancelFunc func()

type deadlineError struct{}

func (deadlineError) Error() string   { return "context deadline exceeded" }
func (deadlineError) Timeout() bool   { return true }
func (deadlineError) Temporary() bool { return true }

var (
	Canceled               = errors.New("context canceled")
	DeadlineExceeded error = deadlineError{}
)

type background struct{}

func (background) Deadline() (time.Time, bool) { return time.Time{}, false }
func (background) Done() <-chan struct{}       { return nil }
func (background) Err() error                  { return nil }
func (background) Value(key any) any           { return nil }

func Background() Context { return background{} }
func TODO() Context       { return background{} }

type cancelable struct {
	Context
	deadline time.Time
	timer    *time.Timer
	done     chan struct{}
	err      error
}

func (c *cancelable) Deadline() (time.Time, bool) { return c.deadline, !c.deadline.IsZero() }
func (c *cancelable) Done() <-chan struct{}       { return c.done }

func (c *cancelable) Err() error {
	if c.err == nil && c.Context.Err() != nil {
		c.cancel(c.Context.Err())
	}
	return c.err
}

func (c *cancelable) cancel(err error) {
	if c.err != nil {
		return
	}
	c.err = err
	close(c.done)
	if c.timer != nil {
		c.timer.Stop()
	}
}

func derive(parent Context) (*cancelable, CancelFunc) {
	c := &cancelable{Context: parent, done: make(chan struct{})}
	c.deadline, _ = parent.Deadline()
	if c.Err() == nil && parent.Done() != nil {
		go func() {
			select {
			case <-parent.Done():
				c.cancel(parent.Err())
			case <-c.done:
			}
		}()
	}
	return c, func() { c.cancel(Canceled) }
}

func WithCancel(parent Context) (Context, CancelFunc) { return derive(parent) }

func WithDeadline(parent Context, deadline time.Time) (Context, CancelFunc) {
	c, cancel := derive(parent)
	if left := time.Until(deadline); left <= 0 {
		c.deadline = deadline
		c.cancel(DeadlineExceeded)
	} else if c.deadline.IsZero() || deadline.Before(c.deadline) {
		c.deadline = deadline
		c.timer = time.AfterFunc(left, func() { c.cancel(DeadlineExceeded) })
	}
	return c, cancel
}

func WithTimeout(parent Context, limit time.Duration) (Context, CancelFunc) {
	return WithDeadline(parent, time.Now().Add(limit))
}

type valued struct {
	Context
	key, value any
}

func (v *valued) Value(key any) any {
	if key == v.key {
		return v.value
	}
	return v.Context.Value(key)
}

func WithValue(parent Context, key, value any) Context { return &valued{parent, key, value} }
