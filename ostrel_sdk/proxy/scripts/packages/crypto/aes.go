// Package aes is the AES block cipher; crypto/cipher gives its modes.
package aes

import (
	"crypto/cipher"
	"internal/aesblock"
	"strconv"
)

const BlockSize = aesblock.Size

type KeySizeError int

func (k KeySizeError) Error() string { return "crypto/aes: invalid key size " + strconv.Itoa(int(k)) }

func NewCipher(key []byte) (cipher.Block, error) {
	switch len(key) {
	case 16, 24, 32:
		return aesblock.New(string(key)), nil
	}
	return nil, KeySizeError(len(key))
}
