// Package ioutil has the older names of three things in io, and nothing about files.
package ioutil

import "io"

var Discard = io.Discard

func ReadAll(r io.Reader) ([]byte, error) { return io.ReadAll(r) }
func NopCloser(r io.Reader) io.ReadCloser { return io.NopCloser(r) }
