"""Waiting for what follows an action, instead of sleeping for a guessed time."""

import time


def wait_for(predicate, timeout=20.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out after {timeout}s waiting for {what}")


def retry(action, done, timeout=30.0, every=3.0, what="condition"):
    """Does `action` until `done` gives something within `every` seconds of it: for an action
    that the program may take before it is ready for it (a click into a page whose view the
    engine is still setting up is lost, as it would be for a user)."""
    deadline = time.monotonic() + timeout
    while True:
        action()
        try:
            return wait_for(done, min(every, max(0.1, deadline - time.monotonic())), what=what)
        except AssertionError:
            if time.monotonic() >= deadline:
                raise
