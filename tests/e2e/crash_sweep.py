"""Stopping the tool at one file operation after another, and what must hold
on disk after each stop and after one more run.

The file layer counts every operation that changes the disk (create, write,
truncate, flush, move, erase, make folder, set time). With VENKOR_STOP_AFTER=N
the process ends at once right after the Nth, on whatever thread made it;
with VENKOR_OP_TRACE=FILE it appends one line per operation. A stop changes
nothing else: the stopped run is the one that ships. Where a background
thread makes some of the operations (the backup's memo copy made beside the
table's), their order varies from run to run, so a stop at N is not tied to
one operation: nothing below relies on the order, only on what must hold
whatever operation the stop came after. A Sweep makes a fresh copy of one
sample tree for every stop, so every stop starts from the same bytes:

  reference   one uninterrupted run: its trace gives the number of operations,
              its files the final state;
  stop N      a run ended after operation N (its trace tells which one:
              stopped_after); then
              (a) every file is its old content or its complete new content:
                  each table is its old bytes with its old memo file, or its
                  new bytes with its new memo file; every other file of the run
                  is as before, as after, or (where either side lacks it)
                  absent; temporaries, pending notes and the logs aside;
              (b) one more run, uninterrupted, leaves exactly the reference's
                  files (the log aside; GOTOV.TXT by its form, since it holds
                  the time; an index's update counter may be one higher where
                  the later run rebuilt it again).

A runner is a callable (data_dir, tool_dir, extra_env) -> exit code that runs
the tool unattended with the data folder as its current directory and the
tool's folder as its own.

An operation of a backup copy made ahead (during_copy_ahead) is one on the
temporary of a memo file's copy in the backup tree: that copy runs beside the
table's copy on a background thread.
"""

import os
import re
import shutil
import tempfile

from xbase.errors import XbaseError
from xbase.ntx import NtxReport, read_ntx, walk

STOP_EXIT_CODE = 86
TEMPORARY_PREFIX = "~tmp~"
NOTE_PREFIX = "~pnd~"
# Written by the run but not part of its result: compared by no rule.
LOG_NAMES = {"izlaz.log", "izlaz.old", "dorveststart.log"}
MARKER = "gotov.txt"
MARKER_FORM = re.compile(rb"^\d\d\.\d\d\.\d\d\r\n\d\d:\d\d:\d\d\x1a$")


def snapshot(root):
    """Every file below root: relative path (lower case, '/') -> bytes."""
    files = {}
    for folder, _, names in os.walk(root):
        for n in names:
            p = os.path.join(folder, n)
            rel = os.path.relpath(p, root).replace(os.sep, "/").lower()
            with open(p, "rb") as f:
                files[rel] = f.read()
    return files


def is_scratch(rel):
    name = rel.rsplit("/", 1)[-1]
    return name.startswith(TEMPORARY_PREFIX) or name.startswith(NOTE_PREFIX) or name in LOG_NAMES


def read_numbered_trace(trace_path):
    """{number the operation was counted as: (operation, path as the tool
    spelled it)}. Where threads count, a stopped run's trace may lack a line:
    one thread may take a number, another the next one, and the second write
    its line and end the process at its stop before the first wrote its own."""
    if not os.path.exists(trace_path):
        return {}
    with open(trace_path, "rb") as f:
        lines = [line.rstrip(b"\n").split(b"\t") for line in f if line.strip()]
    return {int(n): (op.decode("ascii"), path.decode("cp1250")) for n, op, path in lines}


def read_trace(trace_path):
    """[(operation, path)] of a whole run's trace, in the order counted."""
    numbered = read_numbered_trace(trace_path)
    return [numbered[n] for n in sorted(numbered)]


def count_operations(trace_path):
    return len(read_trace(trace_path))


def during_copy_ahead(operation):
    """True for an operation of the backup's memo copy made ahead."""
    op, path = operation
    name = path.replace("\\", "/").rsplit("/", 1)[-1].lower()
    return (op in ("create", "write", "settime", "flush") and "qoroib.bck" in path.lower()
            and name.startswith(TEMPORARY_PREFIX) and name.endswith((".dbt", ".fpt")))


def is_whole_index(data):
    """An index file written twice in a run (built with its table, then
    rebuilt) holds a third content in between: whole when its header and
    every page walk cleanly."""
    with tempfile.NamedTemporaryFile(suffix=".ntx", delete=False) as f:
        f.write(data)
    try:
        report = NtxReport(f.name)
        walk(read_ntx(f.name), report)
        return not report.problems
    except XbaseError:
        return False
    finally:
        os.unlink(f.name)


def without_update_counter(data):
    """An NTX header counts its updates (bytes 2-3): an index that the run
    after a stop rebuilds once more than one uninterrupted run would counts
    one more, with every key and page the same."""
    return data[:2] + b"\0\0" + data[4:] if data is not None and len(data) >= 4 else data


def without_update_date(key, data):
    """A table's header holds the day of its last update (bytes 1-3): a stop
    whose runs fall on the day after the reference run's (a sweep across
    midnight) writes that day, with every record the same."""
    if data is not None and key.endswith(".dbf") and len(data) >= 4:
        return data[:1] + b"\0\0\0" + data[4:]
    return data


def same(key, a, b):
    return without_update_date(key, a) == without_update_date(key, b)


def sibling(rel, ext):
    return rel[:-3] + ext


class Sweep:
    """One sample tree, its reference run, and stops at chosen operations."""

    def __init__(self, make_tree, runner, label="sweep"):
        """make_tree(data_dir) fills a data folder and returns the paths of its
        tables relative to it (any letter case)."""
        self.make_tree = make_tree
        self.tables = []
        self.runner = runner
        self.label = label
        self.root = tempfile.mkdtemp(prefix=f"dorvest-{label}-")
        self.pristine = self._fresh("pristine")
        self.before = self._state(self.pristine)
        self.reference = self._fresh("reference")
        trace = os.path.join(self.root, "reference.trace")
        code = self.runner(*self.reference, {"VENKOR_OP_TRACE": trace})
        if code != 0:
            raise AssertionError(f"the uninterrupted run ended with {code}")
        self.trace = read_trace(trace)
        self.operations = len(self.trace)
        self.stopped_after = {}  # stop N -> the operation the run stopped after
        self.after = self._state(self.reference)
        self._check_final(self.after, "the reference run")

    def _fresh(self, name):
        top = os.path.join(self.root, name)
        data, tool = os.path.join(top, "data"), os.path.join(top, "tool")
        os.makedirs(data)
        os.makedirs(tool)
        if name == "pristine":
            self.tables = [t.replace(os.sep, "/").lower() for t in self.make_tree(data)]
        else:
            shutil.rmtree(data)
            shutil.copytree(self.pristine[0], data)
        return data, tool

    @staticmethod
    def _state(pair):
        """The files of one copy, by names that do not depend on where the
        copy lies: the backup tree mirrors the data folder's full path, which
        is named "backup/" here."""
        data, tool = pair
        state = {"data/" + k: v for k, v in snapshot(data).items()}
        mirror = "qoroib.bck/" + os.path.abspath(data).lstrip("/").lower() + "/"
        for k, v in snapshot(tool).items():
            state["backup/" + k[len(mirror):] if k.startswith(mirror) else "tool/" + k] = v
        return state

    def _check_final(self, state, what):
        left = sorted(k for k in state if k.rsplit("/", 1)[-1].startswith((TEMPORARY_PREFIX, NOTE_PREFIX)))
        if left:
            raise AssertionError(f"{what} left temporary files or notes: {left}")

    def stop_at(self, n):
        """Stops a run after operation n, checks (a), runs again, checks (b).
        Returns a list of problems (empty when all holds)."""
        pair = self._fresh(f"stop{n}")
        problems = []
        trace = os.path.join(os.path.dirname(pair[0]), "stop.trace")
        code = self.runner(*pair, {"VENKOR_STOP_AFTER": str(n), "VENKOR_OP_TRACE": trace})
        if code != STOP_EXIT_CODE:
            problems.append(f"stop {n}: the run ended with {code}, not at the stop")
        ops = read_numbered_trace(trace)
        if n in ops:
            self.stopped_after[n] = ops[n]
        else:
            problems.append(f"stop {n}: the stopped run's trace has no operation {n}")
        problems += [f"stop {n}: {p}" for p in self.check_consistent(self._state(pair))]
        code = self.runner(*pair, {})
        if code != 0:
            problems.append(f"stop {n}: the run after the stop ended with {code}")
        problems += [f"stop {n}, then a run: {p}" for p in self.check_finished(self._state(pair))]
        if not problems:
            shutil.rmtree(os.path.dirname(pair[0]), ignore_errors=True)
        return problems

    def check_consistent(self, state):
        """(a): every file old or new, each table with its own memo file."""
        problems = []
        for rel in self.tables:
            key = "data/" + rel
            now = state.get(key)
            old_memo, new_memo = sibling(key, "dbt"), sibling(key, "fpt")
            if now == self.before.get(key):
                if old_memo in self.before and state.get(old_memo) != self.before[old_memo]:
                    problems.append(f"{rel} is the old table without its old memo file")
            elif same(key, now, self.after.get(key)):
                if new_memo in self.after and state.get(new_memo) != self.after[new_memo]:
                    problems.append(f"{rel} is the new table without its new memo file")
            else:
                problems.append(f"{rel} is neither the old nor the new table"
                                + (" (missing)" if now is None else f" ({len(now)} bytes)"))
        for key in sorted(set(state) | set(self.before) | set(self.after)):
            if is_scratch(key) or key[5:] in self.tables:
                continue
            now, old, new = state.get(key), self.before.get(key), self.after.get(key)
            if key.endswith("/" + MARKER):
                if now is not None and not MARKER_FORM.match(now):
                    problems.append(f"{key} is not a whole completion marker")
                continue
            if now == old or same(key, now, new):
                continue
            if now is not None and key.endswith(".ntx") and is_whole_index(now):
                continue
            problems.append(f"{key} is neither its old nor its new content"
                            + (" (missing)" if now is None else f" ({len(now)} bytes)"))
        return problems

    def check_finished(self, state):
        """(b): the reference's files, nothing more, nothing less."""
        problems = []
        for key in sorted(set(state) | set(self.after)):
            name = key.rsplit("/", 1)[-1]
            if name in LOG_NAMES:
                continue
            now, want = state.get(key), self.after.get(key)
            if name == MARKER:
                if (now is None) != (want is None) or (now is not None and not MARKER_FORM.match(now)):
                    problems.append(f"{key}: completion marker {'missing' if now is None else 'wrong'}")
                continue
            if key.endswith(".ntx") and without_update_counter(now) == without_update_counter(want):
                continue
            if not same(key, now, want):
                what = "missing" if now is None else "left over" if want is None else "differs"
                problems.append(f"{key} {what}")
        return problems

    def spread(self, count):
        """count stop points spread over the whole run, first and last included."""
        n = self.operations
        if n <= count:
            return list(range(1, n + 1))
        return sorted({1 + round(i * (n - 1) / (count - 1)) for i in range(count)})

    def copy_ahead_stops(self):
        """The stop points at which the reference run made an operation of a
        copy ahead: where a stop during one is likely (the order varies)."""
        return [i + 1 for i, op in enumerate(self.trace) if during_copy_ahead(op)]

    def stop_until_held(self, tried):
        """Stops at the reference's copy-ahead operations not yet tried until
        a stop falls during a copy made ahead (the order varies, so the same
        N may land elsewhere). The problems those stops found."""
        problems = []
        for n in self.copy_ahead_stops():
            if not self.missing_moments():
                break
            if n not in tried:
                problems += self.stop_at(n)
        return problems

    def missing_moments(self):
        """What the stops so far lack of the moments a sweep must hold: a stop
        during a copy made ahead. [] when they hold it."""
        if any(during_copy_ahead(op) for op in self.stopped_after.values()):
            return []
        return ["no stop fell during a backup copy made ahead (the memo copy beside the table's)"]

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)
