"""Measures our programs beside other parties' in one run: scripts/bench."""
