"""The demonstration on a display: the user works the app while a visitor keeps trying the site."""

import random
import sys
import time

from harness import app
from harness.processes import Process, our_program

from tools.devservice.accounts import DEMO_EMAIL, DEMO_PASSWORD

from .visitor import describe, visit


def run_app(internet, programs):
    print(f"Opening the app. Sign in with\n\n  e-mail    {DEMO_EMAIL}\n  password  {DEMO_PASSWORD}\n\n"
          "and flip the switch. A visitor on the machine keeps downloading from the site, so the app has traffic\n"
          "to show. Ctrl-C ends everything.\n")
    settings = app.settings(programs.folder, [internet.service.url]) | {"TARVIK_PROXY_CHECK_URL": internet.site}
    window = programs.keep(Process(our_program("tarvikvpn"), programs.folder / "app.log", settings, ours=False))

    last_news = None
    while window.running():
        news = describe(visit(internet.site, random.randrange(200_000, 2_000_000)))
        if news != last_news:
            print(time.strftime("%X"), news)
        last_news = news
        time.sleep(0.5)
    if code := window.wait():
        sys.exit(f"{window.log()}\nThe app ended with code {code}. If it could not reach the display (one that is "
                 "forwarded over TCP\nlies outside the namespaces), try: DISPLAY= WAYLAND_DISPLAY= scripts/run")
