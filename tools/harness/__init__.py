"""Runs real programs and the networks between them: for the tests, the benchmarks and the demonstration."""

from .network import (
    HOST,
    PATIENCE,
    UdpRelay,
    assert_echoes,
    connect,
    eventually,
    free_port,
    is_cut_off,
    read_all,
    read_exactly,
    read_head,
)
