"""What the tests of real programs share."""

from .network import (
    HOST,
    PATIENCE,
    assert_echoes,
    connect,
    eventually,
    free_port,
    is_cut_off,
    read_all,
    read_exactly,
    read_head,
)
