// A refresh is running.
import ".."

Spinner {
    size: 24
}
