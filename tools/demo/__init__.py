"""What `scripts/run` shows: the app, or the engine alone, on a machine and an internet made of network namespaces."""
