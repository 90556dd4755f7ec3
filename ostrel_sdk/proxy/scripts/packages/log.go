// Package log writes to the engine's log. The Fatal functions end the script, not the engine.
package log

import (
	"fmt"
	"internal/native"
)

func Print(values ...any)                 { fmt.Print(values...) }
func Println(values ...any)               { fmt.Println(values...) }
func Printf(format string, values ...any) { fmt.Printf(format, values...) }
func Fatal(values ...any)                 { native.Fatal(fmt.Sprint(values...)) }
func Fatalln(values ...any)               { native.Fatal(fmt.Sprintln(values...)) }
func Fatalf(format string, values ...any) { native.Fatal(fmt.Sprintf(format, values...)) }
func Panic(values ...any)                 { panic(fmt.Sprint(values...)) }
func Panicf(format string, values ...any) { panic(fmt.Sprintf(format, values...)) }
