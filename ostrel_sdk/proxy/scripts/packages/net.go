// Package net makes TCP connections.
package net

import (
	"context"
	"errors"
	"internal/native"
	"internal/stream"
	"io"
	"strings"
	"time"
)

var ErrClosed = stream.ErrClosed

type Error interface {
	error
	Timeout() bool
	Temporary() bool
}

type OpError struct {
	Op, Net string
	Err     error
}

func (e *OpError) Error() string   { return e.Op + " " + e.Net + ": " + e.Err.Error() }
func (e *OpError) Unwrap() error   { return e.Err }
func (e *OpError) Timeout() bool   { return stream.IsTimeout(e.Err) }
func (e *OpError) Temporary() bool { return e.Timeout() }

func failure(op string, err error) error {
	if err == nil || err == io.EOF {
		return err
	}
	return &OpError{op, "tcp", err}
}

// A deadline of a Conn holds for the calls that start after it was set.
type Conn interface {
	io.ReadCloser
	io.Writer
	SetDeadline(t time.Time) error
	SetReadDeadline(t time.Time) error
	SetWriteDeadline(t time.Time) error
}

type conn struct {
	*stream.Stream
	readBy, writeBy time.Time
}

func until(ctx context.Context, deadline time.Time) (context.Context, context.CancelFunc) {
	if deadline.IsZero() {
		return ctx, func() {}
	}
	return context.WithDeadline(ctx, deadline)
}

func (c *conn) Read(p []byte) (int, error) {
	ctx, cancel := until(context.Background(), c.readBy)
	defer cancel()
	n, err := c.Stream.Read(ctx, p)
	return n, failure("read", err)
}

func (c *conn) Write(p []byte) (int, error) {
	ctx, cancel := until(context.Background(), c.writeBy)
	defer cancel()
	n, err := c.Stream.Write(ctx, p)
	return n, failure("write", err)
}

func (c *conn) SetDeadline(t time.Time) error      { c.readBy, c.writeBy = t, t; return nil }
func (c *conn) SetReadDeadline(t time.Time) error  { c.readBy = t; return nil }
func (c *conn) SetWriteDeadline(t time.Time) error { c.writeBy = t; return nil }

type Dialer struct {
	Timeout   time.Duration
	Deadline  time.Time
	KeepAlive time.Duration // Without effect.
}

func (d *Dialer) DialContext(ctx context.Context, network, address string) (Conn, error) {
	if network != "tcp" && network != "tcp4" && network != "tcp6" {
		return nil, &OpError{"dial", network, errors.New("scripts can only dial TCP")}
	}
	ctx, cancel := stream.Limit(ctx, d.Timeout)
	defer cancel()
	ctx, cancel = until(ctx, d.Deadline)
	defer cancel()
	s, _, err := stream.Open(ctx, native.Request{Action: native.Dial, Target: address})
	if err != nil {
		return nil, failure("dial", err)
	}
	return &conn{Stream: s}, nil
}

func (d *Dialer) Dial(network, address string) (Conn, error) {
	return d.DialContext(context.Background(), network, address)
}

func DialTimeout(network, address string, timeout time.Duration) (Conn, error) {
	return (&Dialer{Timeout: timeout}).Dial(network, address)
}

func Dial(network, address string) (Conn, error) { return DialTimeout(network, address, 0) }

func JoinHostPort(host, port string) string {
	if strings.Contains(host, ":") {
		host = "[" + host + "]"
	}
	return host + ":" + port
}

func SplitHostPort(address string) (host, port string, err error) {
	colon := strings.LastIndex(address, ":")
	if colon < 0 || strings.HasSuffix(address, "]") {
		return "", "", errors.New("address " + address + ": missing port in address")
	}
	host, port = address[:colon], address[colon+1:]
	if strings.HasPrefix(host, "[") && strings.HasSuffix(host, "]") {
		return host[1 : len(host)-1], port, nil
	} else if strings.Contains(host, ":") {
		return "", "", errors.New("address " + address + ": too many colons in address")
	}
	return host, port, nil
}
