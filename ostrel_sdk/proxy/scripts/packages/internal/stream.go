// Package stream turns the host's requests into calls that block, for net and net/http.
package stream

import (
	"context"
	"errors"
	"internal/native"
	"io"
	"time"
)

var ErrClosed = errors.New("use of closed network connection")

// Limit is context.WithTimeout, but 0 means no limit.
func Limit(ctx context.Context, limit time.Duration) (context.Context, context.CancelFunc) {
	if limit == 0 {
		return context.WithCancel(ctx)
	}
	return context.WithTimeout(ctx, limit)
}

func IsTimeout(err error) bool {
	var timeout interface{ Timeout() bool }
	return errors.As(err, &timeout) && timeout.Timeout()
}

// Stream is a connection or the body of a response.
type Stream struct {
	id     int
	unread string
	closed chan struct{}
}

// await leaves it to the caller to cancel the id.
func (s *Stream) await(ctx context.Context, request native.Request) (id int, reply native.Reply, err error) {
	if err = ctx.Err(); err != nil {
		return
	}
	replies := make(chan native.Reply, 1)
	id = native.Start(request, func(reply native.Reply) { replies <- reply })
	select {
	case reply = <-replies:
		if reply.Error == "EOF" {
			err = io.EOF
		} else if reply.Error != "" {
			err = errors.New(reply.Error)
		}
	case <-ctx.Done():
		err = ctx.Err()
	case <-s.closed:
		err = ErrClosed
	}
	return
}

func Open(ctx context.Context, request native.Request) (s *Stream, reply native.Reply, err error) {
	s = &Stream{closed: make(chan struct{})}
	if s.id, reply, err = s.await(ctx, request); err != nil {
		s.Close()
	}
	return
}

func (s *Stream) StreamID() int { return s.id }

func (s *Stream) do(ctx context.Context, action int, data string) (string, error) {
	if s.id < 0 {
		return "", ErrClosed
	}
	id, reply, err := s.await(ctx, native.Request{Action: action, Stream: s.id, Data: data})
	native.Cancel(id)
	return reply.Data, err
}

func (s *Stream) Read(ctx context.Context, p []byte) (n int, err error) {
	if s.unread == "" && len(p) > 0 {
		s.unread, err = s.do(ctx, native.Read, "")
	}
	n = copy(p, s.unread[:min(len(p), len(s.unread))])
	s.unread = s.unread[n:]
	return n, err
}

func (s *Stream) Write(ctx context.Context, p []byte) (n int, err error) {
	for n < len(p) {
		piece := p[n:min(n+16384, len(p))]
		if _, err = s.do(ctx, native.Write, string(piece)); err != nil {
			break
		}
		n += len(piece)
	}
	return n, err
}

func (s *Stream) Close() error {
	if s.id < 0 {
		return ErrClosed
	}
	native.Cancel(s.id)
	close(s.closed)
	s.id, s.unread = -1, ""
	return nil
}
