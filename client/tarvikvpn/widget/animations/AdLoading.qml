// The small progress ring of the splash.
import ".."

Spinner {
    size: 35
}
