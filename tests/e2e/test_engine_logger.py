"""The log uploader, through the local API."""

import json
import re

import pytest
from harness import eventually
from harness.engine import Engine

from tools.devservice import Reply
from tools.devservice.logs import APP_LOG

START, ADD = "logger_service_start", "logger_service_add_log"


@pytest.fixture
def options(service, tmp_path):
    return {"machineId": "a", "apiUrls": [{"url": service.url}], "storeFileDir": str(tmp_path),
            "maxLogSubmitInterval": 600}


def item(message, **more):
    return {"level": "info", "module": "TK_Test", "category": "c", "message": str(message)} | more


def messages(items):
    return [one["message"] for one in items]


def stored(directory):
    return json.loads((directory / "ostrel_log_items.dat").read_text())


def test_completes_records_and_uploads_them_after_the_interval(engine, service, options):
    engine.call(ADD, item("dropped while stopped"))
    engine.call(START, options | {"maxLogSubmitInterval": 1})
    engine.call(START, options | {"maxLogSubmitInterval": 1, "maxLogBufferCount": 200})
    assert "Start() cancel, options not changed" in engine.log()
    assert engine.refusal(ADD, item("")) == (500, "invalid data")
    engine.call(ADD, item("<own>", id="mine", time=5, fields={"b": 1.0, "a": None}))
    engine.call(ADD, item("made"))

    eventually(lambda: len(service.logs.items) == 2)
    assert service.requests(APP_LOG)[0].body.startswith(
        b'{"items":[{"id":"mine","time":5,"level":"info","module":"TK_Test","category":"c",'
        b'"message":"\\u003cown\\u003e","fields":{"a":null,"b":1}}')
    made = service.logs.items[1]
    assert re.fullmatch("[0-9a-f]+292c_1", made["id"]) and made["time"] > 1.7e12 and made["fields"] is None


def test_moves_on_to_the_next_address_and_keeps_what_came_meanwhile(engine, service, options, tmp_path):
    urls = [{"url": service.url + "/down"}, {"url": service.url}]
    # A stored list that merely draws on the given one would hide the second address for good.
    (tmp_path / "ostrel_log_api_urls.dat").write_text(json.dumps([urls[0], urls[0]]))
    service.script("/down" + APP_LOG, Reply(status=500, delay=2))
    engine.call(START, options | {"apiUrls": urls, "maxLogSubmitCount": 3, "maxLogBufferCount": 3})
    for number in range(3):
        engine.call(ADD, item(number))
    service.wait_for("/down" + APP_LOG)
    engine.call(ADD, item("late"))

    engine.wait_for_log("submit successed")
    engine.stop()
    assert messages(service.logs.items) == ["0", "1", "2"] and messages(stored(tmp_path)) == ["late"]
    assert json.loads((tmp_path / "ostrel_log_api_urls.dat").read_text()) == urls[::-1]


def test_an_exit_during_an_upload_saves_the_newest_records_for_the_next_run(engine, service, options, tmp_path):
    service.script(APP_LOG, Reply(delay=600))
    engine.call(START, options)
    for number in range(250):
        engine.call(ADD, item(number))
    service.wait_for(APP_LOG)
    engine.stop()
    assert messages(stored(tmp_path)) == [str(number) for number in range(50, 250)]

    # Of a damaged store, the complete records count.
    path = tmp_path / "ostrel_log_items.dat"
    path.write_text(path.read_text()[:-20])
    with Engine(tmp_path) as again:
        again.call(START, options | {"maxLogBufferCount": 100})
        eventually(lambda: service.logs.items)
    assert messages(service.logs.items) == [str(number) for number in range(149, 249)]


def test_a_save_replaces_the_store_file_in_one_step(engine, options, tmp_path):
    path = tmp_path / "ostrel_log_items.dat"
    path.write_text("[]")
    with path.open() as before:
        engine.call(START, options)
        engine.call(ADD, item("saved"))
        engine.wait_for_log("save successed, items:1")
        assert before.read() == "[]"
    assert messages(stored(tmp_path)) == ["saved"] and path.stat().st_mode & 0o133 == 0
