// Package aesblock is the AES block of crypto/aes, which crypto/cipher also knows, so that GCM can hand the
// whole message to the engine.
package aesblock

import "internal/native"

const Size = 16

type Cipher struct{ key string }

// New takes a key of 16, 24 or 32 bytes.
func New(key string) *Cipher { return &Cipher{key} }

func (c *Cipher) Key() string             { return c.key }
func (c *Cipher) BlockSize() int          { return Size }
func (c *Cipher) Encrypt(dst, src []byte) { c.transform(dst, src, false) }
func (c *Cipher) Decrypt(dst, src []byte) { c.transform(dst, src, true) }

func (c *Cipher) transform(dst, src []byte, decrypt bool) {
	if len(src) < Size {
		panic("crypto/aes: input not full block")
	}
	if len(dst) < Size {
		panic("crypto/aes: output not full block")
	}
	copy(dst, native.AesBlock(c.key, string(src[:Size]), decrypt))
}
