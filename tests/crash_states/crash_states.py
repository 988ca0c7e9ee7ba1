#!/usr/bin/env python3
"""Power cuts at every moment of a recording and of an import, computed from a trace.

Each scenario runs the real program (kifuban-headless for a scripted recording, kifuban-sgf
for an import) under strace in a games folder prepared for it, and replays the file-system
calls it made on that folder. After every call the tool builds the folders a power cut at
that moment could leave, under POSIX rules: what fdatasync or fsync made durable is there
(a file's bytes and length by a sync of the file, its names by a sync of the folder); every
write, truncate and change of names since may be lost or kept, and a write may be torn (only
its first part kept). Each distinct folder is checked:

  * the acknowledged entries are all there: every entry of the recording that the program
    had synced (it syncs each before it reads the next key), the game an import had reported
    with "slot N";
  * nothing that was not entered: the listed game is exactly the game after one of its
    entries (never a record taken back, never a torn record, never an older game's records);
    the index record is whole or the slot is free; the other games are untouched;

and a sample of them (or all, with --all) is written to a folder and given to the program:
the user game menu and the replay of the game in kifuban-headless, and kifuban-sgf check of
the game file. None may crash, the replay must reach the game's last entry, and check may
find nothing but a missing end record.

Usage: crash_states.py BUILD_DIR [--sample N] [--all] [--seed S] [--keep DIR]
Exit status 0 when every state passes, 1 otherwise, 77 when strace is missing.
"""

import argparse
import itertools
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

RECORD = 7
INDEX_RECORD = 49


def game(*records):
    return b"".join(r.encode() + b"\r\n" for r in records)


def index_record(player1, player2, date, winner):
    def field(text, width):
        return text.encode()[:width].ljust(width, b" ")

    return field(player1, 11) + field(player2, 11) + field(date, 13) + field(winner, 14)


OLD_RECORD = index_record("Kuro", "Shiro", "1846", "B+2")
OLD_GAME = game("B1604", "W0416", "B1616", "9    ")
# A longer game left in the free slot: it must never show through behind the new game.
LEFT_GAME = game(*["B%02d%02d" % (c, r) if (c + r) % 2 else "W%02d%02d" % (c, r)
                   for c in range(1, 4) for r in range(1, 7)], "9    ")

TO_MENU = "<ENTER><ENTER><ENTER>"

# The recording: two handicap stones, then White in the corner, Black beside it, White in the
# middle, that stone cancelled and entered again, Black's capture of the corner stone, the
# erase cancelled and entered again, the end. Each entry's game, in order.
LEFT = "<LEFT>"
RIGHT = "<RIGHT>"
UP = "<UP>"
DOWN = "<DOWN>"
RECORDING_KEYS = (
    TO_MENU + "3" + "Alice<ENTER>Bob<ENTER>May 1<ENTER>B+R<ENTER>2<ENTER>xyz"
    + LEFT * 9 + UP * 8 + "<ENTER>"        # W0101
    + RIGHT + "<ENTER>"                    # B0201
    + RIGHT * 8 + DOWN * 9 + "<ENTER>"     # W1010
    + "-"                                  # taken back
    + "<ENTER>"                            # W1010 again
    + LEFT * 9 + UP * 8 + "<ENTER>"        # B0102
    + UP + "E"                             # E0101
    + "-"                                  # taken back
    + "E"                                  # E0101 again
    + "9")
H = ["H1604", "H0416"]
RECORDING_STATES = [game(*records) for records in (
    [], H[:1], H,
    H + ["W0101"],
    H + ["W0101", "B0201"],
    H + ["W0101", "B0201", "W1010"],
    H + ["W0101", "B0201"],
    H + ["W0101", "B0201", "W1010"],
    H + ["W0101", "B0201", "W1010", "B0102"],
    H + ["W0101", "B0201", "W1010", "B0102", "E0101"],
    H + ["W0101", "B0201", "W1010", "B0102"],
    H + ["W0101", "B0201", "W1010", "B0102", "E0101"],
    H + ["W0101", "B0201", "W1010", "B0102", "E0101", "99   "])]
RECORDING_INDEX = index_record("Alice", "Bob", "May 1", "B+R")

IMPORT_SGF = b"(;GM[1]FF[4]SZ[19]PB[Ann]PW[Ben]DT[2026-05-01]RE[W+R];B[pd];W[aa];B[ba];W[dp];B[ab])\n"
# What the import writes, as a run of it into an empty folder gives it (reference_import).
IMPORT_GAME = b""
IMPORT_INDEX = b""


def reference_import(build, work):
    global IMPORT_GAME, IMPORT_INDEX
    folder = os.path.join(work, "reference")
    os.makedirs(folder)
    sgf = os.path.join(work, "reference.sgf")
    with open(sgf, "wb") as f:
        f.write(IMPORT_SGF)
    subprocess.run([os.path.join(build, "kifuban-sgf"), "import", sgf, "--dir", folder],
                   check=True, capture_output=True)
    IMPORT_GAME = open(os.path.join(folder, "UGAME1.GAM"), "rb").read()
    IMPORT_INDEX = open(os.path.join(folder, "UFILE.GAM"), "rb").read()


def prepare(folder, leftover_temporary):
    with open(os.path.join(folder, "UFILE.GAM"), "wb") as f:
        f.write(OLD_RECORD)
    with open(os.path.join(folder, "UGAME1.GAM"), "wb") as f:
        f.write(OLD_GAME)
    with open(os.path.join(folder, "UGAME2.GAM"), "wb") as f:
        f.write(LEFT_GAME)
    if leftover_temporary:
        path = os.path.join(folder, "UGAME2.GAM.Ab12Cd")
        with open(path, "wb") as f:
            f.write(LEFT_GAME[:20])
        os.utime(path, (1, 1))


# ---------------------------------------------------------------------------------------
# The trace.

TRACED = ("openat,open,creat,write,pwrite64,ftruncate,truncate,rename,renameat,renameat2,"
          "unlink,unlinkat,link,linkat,mkdir,mkdirat,fsync,fdatasync,close")
LINE = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")


def decode(text):
    """The bytes of a string strace printed with -xx."""
    out = bytearray()
    i = 0
    while i < len(text):
        if text.startswith("\\x", i):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        elif text[i] == "\\":
            out.extend({"n": b"\n", "r": b"\r", "t": b"\t", "\\": b"\\", '"': b'"'}
                       .get(text[i + 1], text[i + 1].encode()))
            i += 2
        else:
            out.extend(text[i].encode())
            i += 1
    return bytes(out)


def split_arguments(text):
    parts, depth, quoted, start = [], 0, False, 0
    i = 0
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\":
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
        elif c in "<[{(":
            depth += 1
        elif c in ">]})":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
        i += 1
    parts.append(text[start:].strip())
    return parts


def string_argument(arg):
    if arg.endswith("..."):
        arg = arg[:-3]
    assert arg.startswith('"') and arg.endswith('"'), arg
    return decode(arg[1:-1])


def fd_argument(arg):
    m = re.match(r"^(-?\d+)(?:<(.*)>)?(?:\(deleted\))?$", arg)
    return int(m.group(1)), (decode(m.group(2)).decode(errors="replace") if m.group(2) else None)


def read_trace(path):
    """The calls that succeeded, as (name, arguments, result), unfinished ones joined."""
    calls, pending = [], {}
    with open(path, encoding="latin-1") as f:
        for raw in f:
            raw = raw.rstrip("\n")
            m = re.match(r"^(\d+)\s+(.*)$", raw)
            if not m:
                continue
            pid, rest = m.group(1), m.group(2)
            if rest.endswith("<unfinished ...>"):
                pending[pid] = rest[: -len("<unfinished ...>")].rstrip()
                continue
            resumed = re.match(r"^<\.\.\. \w+ resumed>(.*)$", rest)
            if resumed:
                rest = pending.pop(pid, "") + resumed.group(1)
            m = LINE.match(pid + " " + rest)
            if not m:
                continue
            result = int(m.group(4))
            if result < 0:
                continue
            calls.append((m.group(2), split_arguments(m.group(3)), result))
    return calls


# ---------------------------------------------------------------------------------------
# The model of the folder: files (inodes) with what is sure on the disk and what may be,
# and the folder's names.

class Inode:
    def __init__(self, data=b"", durable=True):
        self.data = data
        self.durable = data if durable else b""
        self.pending = []  # ("write", offset, bytes) or ("truncate", length), in order


def apply_write(data, offset, payload):
    if len(data) < offset:
        data = data + b"\0" * (offset - len(data))
    return data[:offset] + payload + data[offset + len(payload):]


def apply_truncate(data, length):
    return data[:length] if len(data) >= length else data + b"\0" * (length - len(data))


class Folder:
    def __init__(self, path):
        self.path = path.rstrip("/")
        self.inodes = []
        self.names = {}
        for name in sorted(os.listdir(path)):
            with open(os.path.join(path, name), "rb") as f:
                self.inodes.append(Inode(f.read()))
            self.names[name] = len(self.inodes) - 1
        self.durable_names = dict(self.names)
        self.pending_names = []  # ("link", name, inode), ("unlink", name), ("rename", old, new, inode)
        self.fds = {}  # fd -> [inode or "folder", position]
        self.syncs = {}  # inode -> contents at each fdatasync/fsync, in order

    def name_of(self, path):
        if path is None:
            return None
        if path == self.path:
            return "."
        if os.path.dirname(path) == self.path:
            return os.path.basename(path)
        return None

    def write(self, inode, offset, payload):
        node = self.inodes[inode]
        node.data = apply_write(node.data, offset, payload)
        node.pending.append(("write", offset, payload))

    def truncate(self, inode, length):
        node = self.inodes[inode]
        node.data = apply_truncate(node.data, length)
        node.pending.append(("truncate", length))

    def sync_file(self, inode):
        node = self.inodes[inode]
        node.durable = node.data
        node.pending = []
        self.syncs.setdefault(inode, []).append(node.data)

    def sync_folder(self):
        self.durable_names = dict(self.names)
        self.pending_names = []

    def call(self, name, args, result):
        """Applies one call; returns a note ("ack" for the report of an import)."""
        if name in ("openat", "open", "creat"):
            path_arg = args[1] if name == "openat" else args[0]
            path = string_argument(path_arg).decode(errors="replace")
            if not path.startswith("/"):
                return None
            entry = self.name_of(os.path.normpath(path))
            if entry is None:
                return None
            flags = args[2] if name == "openat" else args[1] if name == "open" else "O_CREAT|O_TRUNC"
            if entry == ".":
                self.fds[result] = ["folder", 0]
                return None
            if entry not in self.names:
                self.inodes.append(Inode(b"", durable=False))
                self.names[entry] = len(self.inodes) - 1
                self.pending_names.append(("link", entry, self.names[entry]))
            elif "O_TRUNC" in flags:
                self.truncate(self.names[entry], 0)
            self.fds[result] = [self.names[entry], 0]
        elif name in ("write", "pwrite64"):
            fd, _ = fd_argument(args[0])
            payload = string_argument(args[1])[:result]
            if fd == 1 and payload.startswith(b"slot "):
                return "ack"
            if fd not in self.fds or self.fds[fd][0] == "folder":
                return None
            inode, position = self.fds[fd]
            offset = int(args[3]) if name == "pwrite64" else position
            self.write(inode, offset, payload)
            if name == "write":
                self.fds[fd][1] = position + result
        elif name == "ftruncate":
            fd, _ = fd_argument(args[0])
            if fd in self.fds and self.fds[fd][0] != "folder":
                self.truncate(self.fds[fd][0], int(args[1]))
        elif name in ("fsync", "fdatasync"):
            fd, _ = fd_argument(args[0])
            if fd in self.fds:
                if self.fds[fd][0] == "folder":
                    self.sync_folder()
                else:
                    self.sync_file(self.fds[fd][0])
        elif name == "close":
            fd, _ = fd_argument(args[0])
            self.fds.pop(fd, None)
        elif name in ("rename", "renameat", "renameat2"):
            old = string_argument(args[0] if name == "rename" else args[1]).decode()
            new = string_argument(args[1] if name == "rename" else args[3]).decode()
            old, new = self.name_of(os.path.normpath(old)), self.name_of(os.path.normpath(new))
            if old is None or new is None:
                return None
            inode = self.names.pop(old)
            self.names[new] = inode
            self.pending_names.append(("rename", old, new, inode))
        elif name in ("unlink", "unlinkat"):
            entry = self.name_of(os.path.normpath(
                string_argument(args[0] if name == "unlink" else args[1]).decode()))
            if entry is not None and entry in self.names:
                del self.names[entry]
                self.pending_names.append(("unlink", entry))
        elif name in ("link", "linkat"):
            old = string_argument(args[0] if name == "link" else args[1]).decode()
            new = string_argument(args[1] if name == "link" else args[3]).decode()
            old, new = self.name_of(os.path.normpath(old)), self.name_of(os.path.normpath(new))
            if old is not None and new is not None:
                self.names[new] = self.names[old]
                self.pending_names.append(("link", new, self.names[new]))
        return None

    def crash_states(self, limit, rng):
        """Every folder a power cut now could leave (a seeded sample past `limit` for one
        moment), as dicts of name -> bytes."""
        name_choices = []
        for keep in itertools.product((False, True), repeat=len(self.pending_names)):
            names = dict(self.durable_names)
            for op, kept in zip(self.pending_names, keep):
                if not kept:
                    continue
                if op[0] == "link":
                    names[op[1]] = op[2]
                elif op[0] == "unlink":
                    names.pop(op[1], None)
                else:
                    names.pop(op[1], None)
                    names[op[2]] = op[3]
            name_choices.append(names)
        data_choices = {}
        for names in name_choices:
            for inode in set(names.values()):
                if inode not in data_choices:
                    data_choices[inode] = self.contents(self.inodes[inode], limit, rng)
        states = []
        for names in name_choices:
            files = sorted(names.items())
            for pick in itertools.product(*[data_choices[inode] for _, inode in files]):
                states.append({name: data for (name, _), data in zip(files, pick)})
                if len(states) > limit * 4:
                    return rng.sample(states, limit)
        return states

    @staticmethod
    def contents(node, limit, rng):
        def outcomes(op):
            if op[0] == "truncate":
                return (None, op)
            _, offset, payload = op
            # Torn: any first part of a short write (a record, an index record), and for a
            # longer one its first half and every first part that ends on a 512-byte sector.
            if len(payload) <= 64:
                cuts = range(1, len(payload))
            else:
                cuts = sorted({len(payload) // 2} | set(range(512, len(payload), 512)))
            return (None, op) + tuple(("write", offset, payload[:cut]) for cut in cuts)

        choices = [outcomes(op) for op in node.pending]
        combos = itertools.product(*choices)
        total = 1
        for c in choices:
            total *= len(c)
        if total > limit:
            combos = [tuple(rng.choice(c) for c in choices) for _ in range(limit)]
        seen = set()
        for combo in combos:
            data = node.durable
            for op in combo:
                if op is None:
                    continue
                data = apply_truncate(data, op[1]) if op[0] == "truncate" else \
                    apply_write(data, op[1], op[2])
            seen.add(data)
        return sorted(seen)


# ---------------------------------------------------------------------------------------
# The checks.

def slot(index, n):
    record = index[(n - 1) * INDEX_RECORD: n * INDEX_RECORD]
    return record.ljust(INDEX_RECORD, b"\0") if len(record) < INDEX_RECORD and record else record


def is_free(record):
    return not record or record[0] < ord("0")


def check_common(state):
    faults = []
    index = state.get("UFILE.GAM")
    if index is None:
        return ["UFILE.GAM is gone"], False
    if slot(index, 1) != OLD_RECORD:
        faults.append("slot 1 of the index changed")
    if state.get("UGAME1.GAM") != OLD_GAME:
        faults.append("UGAME1.GAM changed")
    if len(index) % INDEX_RECORD:
        faults.append("UFILE.GAM is %d bytes, not whole records" % len(index))
    return faults, True


def torn_in_flight(data, allowed):
    """The game as acknowledged and the first part of the record in flight, which a power
    cut tore: the replay reads the game up to its last whole record."""
    whole = len(data) - len(data) % RECORD
    return len(data) % RECORD != 0 and data[:whole] in allowed and allowed[-1].startswith(data)


def check_recording(state, acked, in_flight, listing_synced):
    faults, ok = check_common(state)
    if not ok:
        return faults
    record = slot(state["UFILE.GAM"], 2)
    listed = record == RECORDING_INDEX
    if not listed and not is_free(record):
        faults.append("slot 2 of the index is torn")
    if listing_synced and not listed:
        faults.append("the game is lost from the index")
    if listed:
        data = state.get("UGAME2.GAM")
        allowed = RECORDING_STATES[acked: in_flight + 1]
        if data is None:
            faults.append("the listed game has no file")
        elif data not in allowed and not torn_in_flight(data, allowed):
            earlier = [i for i, s in enumerate(RECORDING_STATES) if s == data]
            if earlier and max(earlier) < acked:
                faults.append("an acknowledged entry is lost (%d records)" % (len(data) // RECORD))
            else:
                faults.append("the game holds what was never entered (%d bytes)" % len(data))
    return faults


def check_import(state, acked):
    faults, ok = check_common(state)
    if not ok:
        return faults
    record = slot(state["UFILE.GAM"], 2)
    listed = record == IMPORT_INDEX
    if not listed and not is_free(record):
        faults.append("slot 2 of the index is torn")
    if acked and not listed:
        faults.append("the game reported as imported is lost from the index")
    if listed and state.get("UGAME2.GAM") != IMPORT_GAME:
        faults.append("the index lists a game whose file is not the game imported")
    return faults


def run_programs(build, state, scratch):
    """The menu, the replay and check on one state; the faults found."""
    folder = os.path.join(scratch, "games")
    out = os.path.join(scratch, "out")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(folder)
    os.makedirs(out)
    for name, data in state.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    faults = []
    record = slot(state.get("UFILE.GAM", b""), 2)
    listed = not is_free(record)
    data = state.get("UGAME2.GAM", b"")
    records = [data[i:i + RECORD] for i in range(0, len(data) - len(data) % RECORD, RECORD)]
    moves = 0
    for r in records:
        if r[:1] == b"9":
            break
        moves += r[:1] in (b"B", b"W")
    keys = TO_MENU + "2<SNAP:menu>"
    if listed:
        keys += "2" + "+" * moves + "<SNAP:end>"
    run = subprocess.run([os.path.join(build, "kifuban-headless"), "--dir", folder, "--out", out,
                          "--keys", keys], capture_output=True, timeout=60)
    if run.returncode not in (0, 3):
        faults.append("kifuban-headless: exit status %d: %s" % (run.returncode,
                                                                 run.stderr.decode(errors="replace").strip()))
        return faults
    menu = open(os.path.join(out, "menu.txt"), encoding="latin-1").read()
    if "Kuro" not in menu:
        faults.append("the user game menu does not list slot 1")
    if listed and moves > 0:
        end = open(os.path.join(out, "end.txt"), encoding="latin-1").read()
        if "-- Result --" not in end:
            faults.append("the replay does not end after its last entry")
    if "UGAME2.GAM" in state:
        # What check finds in the game's whole records is the game as entered (a game cut
        # short ends without its end record, and perhaps before the "E" of a capture); the
        # state may add only that its last record is incomplete.
        whole = data[: len(data) - len(data) % RECORD]
        with open(os.path.join(folder, "WHOLE.GAM"), "wb") as f:
            f.write(whole)

        def findings(file):
            check = subprocess.run([os.path.join(build, "kifuban-sgf"), "check", file],
                                   cwd=folder, capture_output=True, timeout=60)
            if check.returncode not in (0, 1) or check.stderr:
                faults.append("kifuban-sgf check: exit status %d %s" % (check.returncode,
                                                                        check.stderr))
            return [line.split(": ", 1)[1] for line in
                    check.stdout.decode(errors="replace").splitlines() if ": ok, " not in line]

        expected = set(findings("WHOLE.GAM"))
        last = "record %d: incomplete record" % (len(whole) // RECORD + 1)
        for finding in findings("UGAME2.GAM"):
            if "without an end record" in finding:
                continue
            if finding not in expected and not finding.startswith(last) and listed:
                faults.append("kifuban-sgf check: " + finding)
    return faults


# ---------------------------------------------------------------------------------------

def trace(command, trace_file):
    subprocess.run(["strace", "-f", "-qq", "-y", "-xx", "-s", "1000000", "-e", "trace=" + TRACED,
                    "-o", trace_file] + command, capture_output=True, timeout=120)


def scenario_states(name, build, work, limit, rng):
    """(moment, state, faults) for every distinct state of the scenario, and the figures."""
    folder = os.path.join(work, name)
    os.makedirs(folder)
    prepare(folder, leftover_temporary=name == "import")
    model = Folder(folder)
    trace_file = os.path.join(work, name + ".trace")
    if name == "recording":
        out = os.path.join(work, name + "-out")
        os.makedirs(out)
        trace([os.path.join(build, "kifuban-headless"), "--dir", folder, "--out", out,
               "--keys", RECORDING_KEYS], trace_file)
    else:
        sgf = os.path.join(work, "game.sgf")
        with open(sgf, "wb") as f:
            f.write(IMPORT_SGF)
        trace([os.path.join(build, "kifuban-sgf"), "import", sgf, "--dir", folder], trace_file)
    calls = read_trace(trace_file)
    faults_of_run = []
    seen = {}
    acked = False
    moments = 0
    game_inode = None
    for k in range(len(calls) + 1):
        if k > 0:
            note = model.call(*calls[k - 1])
            acked = acked or note == "ack"
        if game_inode is None and "UGAME2.GAM" in model.names:
            game_inode = model.names["UGAME2.GAM"]
        moments += 1
        if name == "recording":
            synced = len(model.syncs.get(model.names.get("UGAME2.GAM", -1), []))
            index_syncs = model.syncs.get(model.names.get("UFILE.GAM", -1), [])
            listing_synced = any(slot(s, 2) == RECORDING_INDEX for s in index_syncs)
            acked_entry = max(synced - 1, 0)
            in_flight = min(synced, len(RECORDING_STATES) - 1)
        for state in model.crash_states(limit, rng):
            key = tuple(sorted(state.items()))
            if key in seen:
                continue
            if name == "recording":
                faults = check_recording(state, acked_entry, in_flight, listing_synced)
            else:
                faults = check_import(state, acked)
            seen[key] = (k, state, faults)
    # The program's own intent: what it synced, entry by entry, and how it ended.
    final = {n: model.inodes[i].data for n, i in model.names.items()}
    if name == "recording":
        synced = model.syncs.get(model.names.get("UGAME2.GAM", -1), [])
        if synced != RECORDING_STATES:
            faults_of_run.append("the recording synced %d states of the game, not the %d entered"
                                 % (len(synced), len(RECORDING_STATES)))
        if final.get("UGAME2.GAM") != RECORDING_STATES[-1]:
            faults_of_run.append("the recording did not end with the game entered")
    else:
        if not acked:
            faults_of_run.append("the import did not report the game")
        if final.get("UGAME2.GAM") != IMPORT_GAME:
            faults_of_run.append("the import did not write the game")
        if "UGAME2.GAM.Ab12Cd" in final:
            faults_of_run.append("the import left the temporary file of an earlier import")
    return list(seen.values()), moments, len(calls), faults_of_run


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--sample", type=int, default=40,
                        help="states of each scenario given to the programs (default 40)")
    parser.add_argument("--all", action="store_true", help="give every state to the programs")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keep", help="write every failing state into this folder")
    parser.add_argument("--limit", type=int, default=729,
                        help="most states of one file at one moment before sampling")
    a = parser.parse_args()
    if shutil.which("strace") is None:
        print("SKIP: strace is not installed")
        return 77
    seed = a.seed if a.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    build = os.path.abspath(a.build)
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        reference_import(build, work)
        for name in ("recording", "import"):
            states, moments, calls, run_faults = scenario_states(name, build, work, a.limit, rng)
            for fault in run_faults:
                print("FAIL: %s: %s" % (name, fault))
                failures += 1
            bad = [s for s in states if s[2]]
            chosen = states if a.all else rng.sample(states, min(a.sample, len(states)))
            ran_bad = 0
            for k, state, faults in chosen:
                found = run_programs(build, state, os.path.join(work, "run"))
                if found:
                    ran_bad += 1
                    if not faults:
                        bad.append((k, state, found))
            for k, state, faults in bad[:10]:
                print("FAIL: %s, after call %d: %s" % (name, k, "; ".join(faults)))
            if a.keep:
                for n, (k, state, _) in enumerate(bad):
                    folder = os.path.join(a.keep, "%s-%d-%d" % (name, k, n))
                    os.makedirs(folder, exist_ok=True)
                    for file, data in state.items():
                        with open(os.path.join(folder, file), "wb") as f:
                            f.write(data)
            failures += len(bad)
            print("%s: %d file calls traced, %d moments, %d distinct states; %d with a "
                  "fault; %d given to the programs, %d of them failing"
                  % (name, calls, moments, len(states), len(bad), len(chosen), ran_bad))
    print("seed %d (--seed %d replays the sample)" % (seed, seed))
    if failures:
        print("FAIL: %d faults" % failures)
        return 1
    print("PASS: every power-cut state keeps every acknowledged entry and nothing else")
    return 0


if __name__ == "__main__":
    sys.exit(main())
