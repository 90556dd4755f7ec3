// Package http is a client. Every request has a connection of its own.
package http

import (
	"context"
	"errors"
	"internal/native"
	"internal/stream"
	"io"
	"net"
	"net/url"
	"strconv"
	"strings"
	"time"
)

const (
	MethodGet     = "GET"
	MethodHead    = "HEAD"
	MethodPost    = "POST"
	MethodPut     = "PUT"
	MethodPatch   = "PATCH"
	MethodDelete  = "DELETE"
	MethodConnect = "CONNECT"
	MethodOptions = "OPTIONS"
	MethodTrace   = "TRACE"

	StatusContinue            = 100
	StatusSwitchingProtocols  = 101
	StatusOK                  = 200
	StatusCreated             = 201
	StatusAccepted            = 202
	StatusNoContent           = 204
	StatusPartialContent      = 206
	StatusMultipleChoices     = 300
	StatusMovedPermanently    = 301
	StatusFound               = 302
	StatusSeeOther            = 303
	StatusNotModified         = 304
	StatusTemporaryRedirect   = 307
	StatusPermanentRedirect   = 308
	StatusBadRequest          = 400
	StatusUnauthorized        = 401
	StatusForbidden           = 403
	StatusNotFound            = 404
	StatusMethodNotAllowed    = 405
	StatusRequestTimeout      = 408
	StatusConflict            = 409
	StatusGone                = 410
	StatusTooManyRequests     = 429
	StatusInternalServerError = 500
	StatusNotImplemented      = 501
	StatusBadGateway          = 502
	StatusServiceUnavailable  = 503
	StatusGatewayTimeout      = 504
)

var (
	ErrUseLastResponse = errors.New("net/http: use last response")

	NoBody           io.ReadCloser = io.NopCloser(strings.NewReader(""))
	DefaultTransport RoundTripper  = &Transport{}
	DefaultClient                  = &Client{}
)

func CanonicalHeaderKey(key string) string {
	words := strings.Split(strings.ToLower(key), "-")
	for i, word := range words {
		first := min(len(word), 1)
		words[i] = strings.ToUpper(word[:first]) + word[first:]
	}
	return strings.Join(words, "-")
}

type Header map[string][]string

func (h Header) Get(key string) string      { return url.Values(h).Get(CanonicalHeaderKey(key)) }
func (h Header) Values(key string) []string { return h[CanonicalHeaderKey(key)] }
func (h Header) Set(key, value string)      { url.Values(h).Set(CanonicalHeaderKey(key), value) }
func (h Header) Add(key, value string)      { url.Values(h).Add(CanonicalHeaderKey(key), value) }
func (h Header) Del(key string)             { delete(h, CanonicalHeaderKey(key)) }

type Request struct {
	Method string
	URL    *url.URL
	Header Header
	Host   string
	Close  bool

	body string
	ctx  context.Context
}

func NewRequest(method, address string, body io.Reader) (*Request, error) {
	return NewRequestWithContext(context.Background(), method, address, body)
}

func NewRequestWithContext(ctx context.Context, method, address string, body io.Reader) (*Request, error) {
	u, err := url.Parse(address)
	var content []byte
	if err == nil && body != nil {
		content, err = io.ReadAll(body)
	}
	if err != nil {
		return nil, err
	}
	return &Request{Method: method, URL: u, Header: Header{}, body: string(content), ctx: ctx}, nil
}

func (r *Request) Context() context.Context {
	if r.ctx == nil {
		return context.Background()
	}
	return r.ctx
}

func (r *Request) WithContext(ctx context.Context) *Request {
	changed := *r
	changed.ctx = ctx
	return &changed
}

func (r *Request) method() string {
	if r.Method == "" {
		return MethodGet
	}
	return r.Method
}

type Response struct {
	Status        string
	StatusCode    int
	Header        Header
	Body          io.ReadCloser
	ContentLength int64
	Request       *Request

	location string
}

type body struct {
	*stream.Stream
	ctx context.Context
}

func (b body) Read(p []byte) (int, error) { return b.Stream.Read(b.ctx, p) }

func (b body) Close() error {
	b.Stream.Close()
	return nil
}

type RoundTripper interface {
	RoundTrip(*Request) (*Response, error)
}

type Transport struct {
	DialContext func(ctx context.Context, network, address string) (net.Conn, error)
	// Counted from the start of the request.
	ResponseHeaderTimeout time.Duration

	// Without effect: no connection is kept, and nothing is compressed.
	DisableKeepAlives, DisableCompression bool
	MaxIdleConns, MaxIdleConnsPerHost     int
	IdleConnTimeout                       time.Duration
}

func (t *Transport) CloseIdleConnections() {}

func addressOf(u *url.URL) string {
	if u.Port() != "" {
		return u.Host
	} else if u.Scheme == "https" {
		return u.Host + ":443"
	}
	return u.Host + ":80"
}

func (t *Transport) RoundTrip(r *Request) (*Response, error) {
	request := native.Request{Action: native.HTTP, Method: r.method(), Target: r.URL.String(), Data: r.body}
	if r.Host != "" {
		request.Header = []string{"Host", r.Host}
	}
	for key, values := range r.Header {
		for _, value := range values {
			request.Header = append(request.Header, key, value)
		}
	}
	ctx, cancel := stream.Limit(r.Context(), t.ResponseHeaderTimeout)
	defer cancel()
	if t.DialContext != nil {
		conn, err := t.DialContext(ctx, "tcp", addressOf(r.URL))
		if err != nil {
			return nil, err
		}
		defer conn.Close() // A response has taken the connection over by then.
		dialled, ok := conn.(interface{ StreamID() int })
		if !ok {
			return nil, errors.New("DialContext must return a connection of the package net")
		}
		request.Stream = dialled.StreamID()
	}
	s, reply, err := stream.Open(ctx, request)
	if err != nil {
		return nil, err
	}
	response := &Response{Status: strconv.Itoa(reply.Status) + " " + reply.Data, StatusCode: reply.Status,
		Header: Header{}, Body: body{s, r.Context()}, Request: r, location: reply.Location}
	for fields := reply.Header; len(fields) > 0; fields = fields[2:] {
		url.Values(response.Header).Add(fields[0], fields[1])
	}
	if response.ContentLength, err = strconv.ParseInt(response.Header.Get("Content-Length"), 10, 64); err != nil {
		response.ContentLength = -1
	}
	return response, nil
}

type Client struct {
	Transport     RoundTripper
	CheckRedirect func(next *Request, via []*Request) error
	Timeout       time.Duration
}

// redirected gives the request that the response asks for, if any. Headers do not go along to another host.
func redirected(r *Request, response *Response) *Request {
	target, err := url.Parse(response.location)
	if response.location == "" || err != nil {
		return nil
	}
	next := &Request{Method: r.Method, URL: target, Header: Header{}, ctx: r.ctx}
	if target.Host == r.URL.Host {
		next.Header = r.Header
	}
	switch response.StatusCode {
	case StatusTemporaryRedirect, StatusPermanentRedirect:
		next.body = r.body
	case StatusMovedPermanently, StatusFound, StatusSeeOther:
		if r.Method != MethodHead {
			next.Method = MethodGet
		}
	default:
		return nil
	}
	return next
}

func (c *Client) follow(r *Request) (*Response, error) {
	transport := c.Transport
	if transport == nil {
		transport = DefaultTransport
	}
	for via := []*Request{r}; ; via = append(via, r) {
		response, err := transport.RoundTrip(r)
		if err != nil {
			return nil, err
		}
		if r = redirected(r, response); r == nil {
			return response, nil
		}
		if c.CheckRedirect != nil {
			err = c.CheckRedirect(r, via)
		} else if len(via) >= 10 {
			err = errors.New("stopped after 10 redirects")
		}
		if err == ErrUseLastResponse {
			return response, nil
		}
		if response.Body.Close(); err != nil {
			return nil, err
		}
	}
}

// timedBody keeps the client's time-out running until it is closed.
type timedBody struct {
	io.ReadCloser
	cancel context.CancelFunc
}

func (b timedBody) Close() error {
	b.cancel()
	return b.ReadCloser.Close()
}

func (c *Client) Do(r *Request) (*Response, error) {
	ctx, cancel := stream.Limit(r.Context(), c.Timeout)
	response, err := c.follow(r.WithContext(ctx))
	if err != nil {
		cancel()
		return nil, &url.Error{CanonicalHeaderKey(r.method()), r.URL.String(), err}
	}
	response.Body = timedBody{response.Body, cancel}
	return response, nil
}

func (c *Client) send(method, address, contentType string, body io.Reader) (*Response, error) {
	r, err := NewRequest(method, address, body)
	if err != nil {
		return nil, err
	}
	if contentType != "" {
		r.Header.Set("Content-Type", contentType)
	}
	return c.Do(r)
}

func (c *Client) CloseIdleConnections()                  {}
func (c *Client) Get(address string) (*Response, error)  { return c.send(MethodGet, address, "", nil) }
func (c *Client) Head(address string) (*Response, error) { return c.send(MethodHead, address, "", nil) }
func (c *Client) Post(address, contentType string, body io.Reader) (*Response, error) {
	return c.send(MethodPost, address, contentType, body)
}

func Get(address string) (*Response, error)  { return DefaultClient.Get(address) }
func Head(address string) (*Response, error) { return DefaultClient.Head(address) }
func Post(address, contentType string, body io.Reader) (*Response, error) {
	return DefaultClient.Post(address, contentType, body)
}
