// Package cipher gives block ciphers their modes: counter mode over any block, and GCM over AES blocks.
package cipher

import (
	"errors"
	"internal/aesblock"
	"internal/native"
)

type Block interface {
	BlockSize() int
	Encrypt(dst, src []byte)
	Decrypt(dst, src []byte)
}

type Stream interface {
	XORKeyStream(dst, src []byte)
}

type AEAD interface {
	NonceSize() int
	Overhead() int
	Seal(dst, nonce, plaintext, additionalData []byte) []byte
	Open(dst, nonce, ciphertext, additionalData []byte) ([]byte, error)
}

const (
	gcmNonceSize = 12
	gcmTagSize   = 16
)

var errOpen = errors.New("cipher: message authentication failed")

type gcm struct{ key string }

func NewGCM(b Block) (AEAD, error) {
	if a, ok := b.(*aesblock.Cipher); ok {
		return &gcm{a.Key()}, nil
	}
	return nil, errors.New("cipher: NewGCM takes AES blocks only")
}

func (g *gcm) NonceSize() int { return gcmNonceSize }
func (g *gcm) Overhead() int  { return gcmTagSize }

func checkNonce(nonce []byte) {
	if len(nonce) != gcmNonceSize {
		panic("crypto/cipher: incorrect nonce length given to GCM")
	}
}

func (g *gcm) Seal(dst, nonce, plaintext, additionalData []byte) []byte {
	checkNonce(nonce)
	sealed := native.AesGcm(g.key, string(nonce), string(plaintext), string(additionalData), true)
	return append(dst, sealed[0]...)
}

func (g *gcm) Open(dst, nonce, ciphertext, additionalData []byte) ([]byte, error) {
	checkNonce(nonce)
	opened := native.AesGcm(g.key, string(nonce), string(ciphertext), string(additionalData), false)
	if len(opened) == 0 {
		return nil, errOpen
	}
	return append(dst, opened[0]...), nil
}

// ctr counts up the whole block as one big-endian number.
type ctr struct {
	block           Block
	counter, unused []byte
}

func NewCTR(block Block, iv []byte) Stream {
	if len(iv) != block.BlockSize() {
		panic("cipher.NewCTR: IV length must equal block size")
	}
	return &ctr{block: block, counter: append([]byte{}, iv...)}
}

func (c *ctr) XORKeyStream(dst, src []byte) {
	if len(dst) < len(src) {
		panic("crypto/cipher: output smaller than input")
	}
	for i := range src {
		if len(c.unused) == 0 {
			c.unused = make([]byte, len(c.counter))
			c.block.Encrypt(c.unused, c.counter)
			for j := len(c.counter) - 1; j >= 0; j-- {
				if c.counter[j]++; c.counter[j] != 0 {
					break
				}
			}
		}
		dst[i] = src[i] ^ c.unused[0]
		c.unused = c.unused[1:]
	}
}
