// Package runtime is what the language itself needs; every script has it.
package runtime

import (
	"fmt"
	"internal/native"
)

// Error is the value of a panic that the evaluator raises.
type Error string

func (e Error) Error() string { return string(e) }

// Crash takes the panic that nobody has recovered.
func Crash(value any, line int) {
	native.Fatal(fmt.Sprintf("panic in line %d: %v", line, value))
}

// Print stands for print and println.
func Print(values ...any) { fmt.Println(values...) }
