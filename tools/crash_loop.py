#!/usr/bin/env python3
"""Kills the game with SIGKILL at random points and checks that its preference store survives.

Each round starts the headless game with the autopilot on one store (the launch journey through the
menus into a run, a run on its own, or the parking mode) and kills it: after a random time, right
after its n-th commit began, near the end of a short run (its quit), or soon after (or right
after) its store was deleted or replaced by another store (copied over it or renamed over it). Then the
store must pass
`PRAGMA integrity_check`, still have the game's own schema, never have been moved aside, and hold
every value the game had reported as saved before the kill.

Claims: the "claims" rounds start in the shop with achievements reached (the counts written into the
store before the round, earlier claims cleared), where the menu pilot claims them. After the kill,
the coins the store says claims paid ("AchievementCoinsPaid") must be exactly the rewards of the
achievements it holds as claimed (a claim kept without its coins is a lost claim, coins kept without
the claim a claim that would pay again: a doubled one), and every transaction that wrote a claim
must hold the wallet and the ledger too.

What "saved" means: with KESTROVA_PREFS_TRACE set, the store's writer appends to a file a "begin"
line with the changes of each transaction before it commits them, and a "saved" line once they are
in the file. After a kill the store must hold exactly the state as of the last "saved" line, or the
state as of a later "begin" (a commit that went in but was killed before it could say so); anything
older is a lost commit. The state a round starts from is the store as the previous check read it.
A deleted store must be made again holding that state (or stay deleted if the kill came before the
game noticed: no "remade" line); a replaced one, once the game noticed ("left"), must hold exactly
the other store's values. Killed before it noticed, the game's next start (one headless frame, traced
too) must find the other store's values exactly, with only what that start wrote itself on top: the
killed session's log beside the file is never replayed into it. (A store put in place before the
game opened it was the session's own store: it may hold the session's commits as well.)

    tools/crash_loop.py --kills 500            # from the repository, after tools/setup.sh
    tools/crash_loop.py --kills 50 --jobs 1 --binary build/kestrova --keep /tmp/crash-loop
    tools/crash_loop.py --kills 30 --drop-log   # must FAIL: shows that the check catches lost commits

Exit code 0 when every check passed, 1 when any failed (each failure is printed), 2 for bad usage.
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

SCHEMA = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID"

# (name, extra arguments, seconds within which a kill lands somewhere in the run)
SCENES = [
    ("journey", [], 3.0),  # Launch, MainMenu, ModeSelection, SelectionScene, Game
    ("game", ["--scene", "Game"], 1.4),
    ("parking", ["--scene", "QV_ParkingJam"], 1.0),
    ("claims", ["--scene", "SelectionScene"], 1.2),
]

CLAIM_PREFIX = "Achievement "
LEDGER = "AchievementCoinsPaid"
# Counts that reach a handful of achievements of both modes (written before each claims round).
REACHED = {"GoalBestDistance": 2500, "GoalBestRunCoins": 150, "GoalTotalCoins": 1500, "GoalMagnets": 12,
           "GoalParkingWins": 6, "GoalParkingAtPar": 11}


def achievement_rewards():
    """{id: reward} as the game's table holds them."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "goals", "achievements.cpp")
    with open(source, encoding="utf-8") as f:
        text = f.read()
    rows = re.findall(r'\{"([a-z0-9-]+)", "[^"]*", "[^"]*", Stat::\w+, \d+, (\d+)\}', text)
    return {key: int(reward) for key, reward in rows}


def seed_claims(path):
    """Reached counts in, claims and their ledger out; the wallet is left as it is."""
    db = sqlite3.connect(path)
    try:
        db.execute(SCHEMA.replace("CREATE TABLE", "CREATE TABLE IF NOT EXISTS"))
        for key, value in REACHED.items():
            db.execute("INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", (key, value))
        db.execute("DELETE FROM prefs WHERE key LIKE ? OR key = ?", (CLAIM_PREFIX + "%", LEDGER))
        db.commit()
    finally:
        db.close()


def claim_problems(state, begun, rewards):
    """(lost or doubled claims, problems) of a store state and the transactions that led to it."""
    claimed = [k[len(CLAIM_PREFIX):] for k, v in state.items() if k.startswith(CLAIM_PREFIX) and v == 1]
    owed = sum(rewards.get(a, 0) for a in claimed)
    paid = state.get(LEDGER, 0) if isinstance(state.get(LEDGER, 0), int) else 0
    problems = []
    if paid != owed:
        problems.append("claims: %d coins paid for claims %s, which owe %d" % (paid, sorted(claimed), owed))
    for through, changes in begun:
        wrote_claim = any(k.startswith(CLAIM_PREFIX) for k in changes)
        if wrote_claim and not ("coin" in changes and LEDGER in changes):
            problems.append("claims: transaction %r wrote a claim without the wallet and the ledger" % through)
    return (1 if problems else 0), problems
FRAMES = "20000"


def read_store(path):
    """(state, problems) of the store file as the next start would find it."""
    problems = []
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        return {}, problems
    uri = "file:" + path + "?mode=ro"
    db = sqlite3.connect(uri, uri=True)
    try:
        verdict = [row[0] for row in db.execute("PRAGMA integrity_check")]
        if verdict != ["ok"]:
            problems.append("integrity_check: " + "; ".join(verdict))
        row = db.execute("SELECT sql FROM sqlite_schema WHERE name = 'prefs'").fetchone()
        if row is None:
            return {}, problems  # killed before its first commit made the table
        if " ".join(row[0].split()) != SCHEMA:
            problems.append("schema: " + row[0])
        state = {key: value for key, value in db.execute("SELECT key, value FROM prefs")}
        return state, problems
    finally:
        db.close()


def trace_events(path):
    """The "remade" and "left" lines of a trace: the game found its store deleted or replaced."""
    events = set()
    if os.path.exists(path):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                for word in ("remade", "left"):
                    if line.startswith('{"%s"' % word):
                        events.add(word)
    return events


def make_backup(path):
    """Another player's store, as a player would copy one back: the game's schema, other values."""
    for companion in ("", "-journal", "-wal", "-shm"):
        if os.path.exists(path + companion):
            os.remove(path + companion)
    db = sqlite3.connect(path)
    db.execute(SCHEMA)
    db.executemany("INSERT INTO prefs VALUES (?, ?)", [("coin", 50000), ("backup", 1), ("LevelNo", 7)])
    db.commit()
    db.close()
    return {"coin": 50000, "backup": 1, "LevelNo": 7}


def read_trace(path):
    """The transactions the run began, in order, and how many of them it reported saved."""
    begun, saved_through, last_saved = [], {}, None
    if not os.path.exists(path):
        return begun, last_saved
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            try:
                entry = json.loads(line)
            except ValueError:
                continue  # a line the kill cut short
            if "begin" in entry:
                begun.append((entry["begin"], entry["set"]))
            elif "saved" in entry:
                last_saved = entry["saved"]
    return begun, last_saved


def candidates(start, begun, last_saved):
    """Every state the store may hold after the kill without having lost a saved commit."""
    states, state = [], dict(start)
    saved_index = -1
    for i, (through, changes) in enumerate(begun):
        if last_saved is not None and through == last_saved:
            saved_index = i
    if saved_index < 0:
        states.append(dict(state))  # nothing reported saved: the start state counts too
    for i, (through, changes) in enumerate(begun):
        state.update(changes)
        if i >= saved_index:
            states.append(dict(state))
    return states


class Worker:
    def __init__(self, index, args, base, totals, lock):
        self.index = index
        self.args = args
        self.dir = os.path.join(base, "store-%d" % index)
        os.makedirs(self.dir, exist_ok=True)
        self.store = os.path.join(self.dir, "prefs.sqlite3")
        self.random = random.Random(args.seed * 1000 + index)
        self.totals = totals
        self.lock = lock

    def fail(self, round_no, what):
        with self.lock:
            self.totals["failures"].append("store %d, round %d: %s" % (self.index, round_no, what))
            print("FAIL store %d round %d: %s" % (self.index, round_no, what), flush=True)

    def run_round(self, round_no):
        scene, extra, span = self.random.choice(SCENES)
        how = self.random.choice(["time", "time", "commit", "quit", "deleted", "replaced", "replaced-at-once"])
        frames = FRAMES if how != "quit" else str(self.random.randint(60, 3000))
        trace = os.path.join(self.dir, "trace.jsonl")
        if os.path.exists(trace):
            os.remove(trace)
        if scene == "claims":
            seed_claims(self.store)
        start, problems = read_store(self.store)
        env = dict(os.environ, KESTROVA_PREFS_TRACE=trace)
        argv = [self.args.binary, "--headless", "--autoplay", "--frames", frames, "--prefs", self.store,
                "--seed", str(self.random.randint(1, 1 << 30))] + extra
        with open(os.devnull, "wb") as devnull, open(os.path.join(self.dir, "stderr.txt"), "wb") as err:
            game = subprocess.Popen(argv, stdout=devnull, stderr=err, env=env)
            if how == "commit":
                # Right after the n-th transaction began: inside it, or just after it.
                wanted = self.random.randint(1, 40)
                deadline = time.monotonic() + span * 3
                while game.poll() is None and time.monotonic() < deadline:
                    if os.path.exists(trace):
                        with open(trace, "rb") as f:
                            if f.read().count(b'"begin"') >= wanted:
                                break
                    time.sleep(0.0005)
            elif how == "quit":
                time.sleep(self.random.uniform(0.0, 0.6))
            elif how in ("deleted", "replaced", "replaced-at-once"):
                # The player deletes the store, or puts another one in its place (copied over it, as
                # cp does, or renamed over it), while the game runs; the kill follows soon after.
                time.sleep(self.random.uniform(0.0, span))
                if how == "deleted":
                    for companion in ("", "-wal", "-shm"):
                        if os.path.exists(self.store + companion):
                            os.remove(self.store + companion)
                else:
                    # A name of its own each round: no journal of an earlier one is ever found beside it.
                    backup_file = os.path.join(self.dir, "backup-%d.sqlite3" % round_no)
                    backup = make_backup(backup_file)
                    if self.random.random() < 0.5:
                        shutil.copyfile(backup_file, self.store)
                        os.remove(backup_file)
                    else:
                        os.replace(backup_file, self.store)
                # At once: the kill lands before the game's next commit could notice.
                time.sleep(0.0 if how == "replaced-at-once" else self.random.uniform(0.0, 0.3))
            else:
                time.sleep(self.random.uniform(0.0, span))
            killed = game.poll() is None
            if killed:
                game.send_signal(signal.SIGKILL)
            game.wait()
        if self.args.drop_log:
            # The negative control: what only the log held is gone, as if the kill had lost it.
            for companion in ("-wal", "-shm"):
                if os.path.exists(self.store + companion):
                    os.remove(self.store + companion)
        # A store replaced under the game ends its run with the session's changes unsaved (exit 3).
        replaced = how.startswith("replaced")
        expected_codes = (0, 3) if replaced else (0,)
        if not killed and game.returncode not in expected_codes:
            self.fail(round_no, "%s run (%s) ended with exit code %d before the kill" % (
                scene, how, game.returncode))

        state, problems = read_store(self.store)
        asides = [n for n in os.listdir(self.dir) if ".corrupt-" in n]
        if asides:
            problems.append("moved aside: " + ", ".join(asides))
        begun, last_saved = read_trace(trace)
        events = trace_events(trace)
        if how == "deleted":
            # Deleted before the game opened its store, the game starts a fresh one of its own; killed
            # before the game noticed, the player's deletion stands.
            allowed = candidates(start, begun, last_saved) + candidates({}, begun, last_saved)
            lost = state not in allowed and not (state == {} and "remade" not in events)
        elif replaced and "left" in events:
            # Left exactly as the player put it: nothing of the game's session mixed in.
            lost = state != backup
            if lost:
                problems.append("the replaced store was written to: %r" % sorted(set(state.items()) ^ set(backup.items()), key=str)[:6])
        elif replaced:
            # Killed before the game could notice (its next commit): the session's log still stands
            # beside the player's file, and the next start must keep it out of the file.
            # A mixed store is one of the problems (the check fails); no saved commit was due there.
            state, problems, kept = self.next_start(backup, begun, last_saved)
            lost = False
            with self.lock:
                self.totals["replaced_unnoticed"] += 1
                self.totals["logs_kept_aside"] += kept
        else:
            lost = state not in candidates(start, begun, last_saved)
        bad_claims, claim_trouble = claim_problems(state, begun, self.args.rewards)
        claims_seen = sum(1 for _, changes in begun for k in changes if k.startswith(CLAIM_PREFIX))
        with self.lock:
            self.totals["claims_seen"] += claims_seen
            self.totals["bad_claims"] += bad_claims
            self.totals["rounds"] += 1
            self.totals["kills"] += 1 if killed else 0
            self.totals["commits_seen"] += len(begun)
            if problems:
                self.totals["integrity_failures"] += 1
            if lost:
                self.totals["lost_commits"] += 1
            self.totals["by_scene"][scene] = self.totals["by_scene"].get(scene, 0) + (1 if killed else 0)
            self.totals["by_how"][how] = self.totals["by_how"].get(how, 0) + (1 if killed else 0)
        for problem in problems + claim_trouble:
            self.fail(round_no, problem)
        if lost:
            saved = candidates(start, begun, last_saved)[0]
            differ = sorted(set(state) | set(saved), key=str)
            differ = ["%s: %r, saved %r" % (k, state.get(k), saved.get(k)) for k in differ if state.get(k) != saved.get(k)]
            self.fail(round_no, "lost a saved commit (%d begun, last saved %r): %s" % (
                len(begun), last_saved, "; ".join(differ[:6])))
        return killed

    def next_start(self, backup, begun, last_saved):
        """(state, problems, logs kept aside) after one headless frame on the store, which must then
        hold the backup with only what that frame wrote on top; or, when the player's store was in
        place before the game opened it (the session's store then), with the session's commits too."""
        trace = os.path.join(self.dir, "next-start.jsonl")
        if os.path.exists(trace):
            os.remove(trace)
        env = dict(os.environ, KESTROVA_PREFS_TRACE=trace)
        argv = [self.args.binary, "--headless", "--frames", "1", "--prefs", self.store]
        with open(os.devnull, "wb") as devnull:
            run = subprocess.run(argv, stdout=devnull, stderr=subprocess.PIPE, env=env, timeout=120)
        said = run.stderr.decode("utf-8", "replace")
        state, problems = read_store(self.store)
        if run.returncode != 0:
            problems.append("the next start ended with exit code %d: %s" % (run.returncode, said[-300:]))
        next_begun, next_saved = read_trace(trace)
        kept = [n for n in os.listdir(self.dir) if ".replaced-" in n]
        allowed = candidates(backup, next_begun, next_saved)
        for opened in candidates(backup, begun, last_saved):
            allowed += candidates(opened, next_begun, next_saved)
        if state not in allowed:
            differ = sorted(set(state) | set(backup), key=str)
            differ = ["%s: %r, the other store's %r" % (k, state.get(k), backup.get(k))
                      for k in differ if state.get(k) != backup.get(k)]
            problems.append("the next start mixed the killed session into the other store: " + "; ".join(differ[:6]))
        for name in kept:
            os.remove(os.path.join(self.dir, name))
        return state, problems, len(kept)

    def run(self, kills):
        round_no = 0
        done = 0
        try:
            while done < kills:
                round_no += 1
                if self.run_round(round_no):
                    done += 1
        except Exception as e:  # the game could not be started (rebuilt meanwhile?) or checked
            self.fail(round_no, "stopped: %s: %s" % (type(e).__name__, e))


def main():
    parser = argparse.ArgumentParser(description="Kill the game at random points and check its store.")
    parser.add_argument("--kills", type=int, default=500, help="kills in all (default 500)")
    parser.add_argument("--jobs", type=int, default=3, help="stores played on side by side (default 3)")
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "kestrova"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--drop-log", action="store_true",
                        help="delete the store's write-ahead log after each kill (a check that must fail)")
    parser.add_argument("--keep", help="directory for the stores, kept afterwards (default: a temporary one)")
    args = parser.parse_args()
    if args.kills < 1 or args.jobs < 1:
        parser.error("--kills and --jobs must be at least 1")
    args.binary = os.path.abspath(args.binary)
    if not os.access(args.binary, os.X_OK):
        parser.error("no game binary at %s (run tools/setup.sh first)" % args.binary)

    base = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="kestrova-crash-loop-")
    os.makedirs(base, exist_ok=True)
    args.rewards = achievement_rewards()
    if not args.rewards:
        parser.error("no achievement table found in src/goals/achievements.cpp")
    totals = {"rounds": 0, "kills": 0, "commits_seen": 0, "integrity_failures": 0, "lost_commits": 0,
              "replaced_unnoticed": 0, "logs_kept_aside": 0,
              "claims_seen": 0, "bad_claims": 0,
              "by_scene": {}, "by_how": {}, "failures": []}
    lock = threading.Lock()
    share = [args.kills // args.jobs + (1 if i < args.kills % args.jobs else 0) for i in range(args.jobs)]
    began = time.monotonic()
    workers = [threading.Thread(target=Worker(i, args, base, totals, lock).run, args=(share[i],), daemon=True)
               for i in range(args.jobs) if share[i] > 0]
    try:
        for w in workers:
            w.start()
        for w in workers:
            w.join()
    finally:
        # Even when interrupted, or when its output went away mid-run.
        if not args.keep:
            shutil.rmtree(base, ignore_errors=True)

    print("kills: %d (rounds %d; by scene %s; by moment %s)" % (
        totals["kills"], totals["rounds"], json.dumps(totals["by_scene"], sort_keys=True),
        json.dumps(totals["by_how"], sort_keys=True)))
    print("transactions begun in the traces: %d" % totals["commits_seen"])
    print("integrity failures: %d" % totals["integrity_failures"])
    print("lost commits: %d" % totals["lost_commits"])
    print("replaced stores killed before the game could notice: %d (the killed session's log kept aside by "
          "the next start: %d)" % (totals["replaced_unnoticed"], totals["logs_kept_aside"]))
    print("claims written in the traces: %d; lost or doubled claims: %d" % (totals["claims_seen"], totals["bad_claims"]))
    print("seconds: %.0f" % (time.monotonic() - began))
    if totals["failures"]:
        print("FAILED: %d check(s) failed" % len(totals["failures"]))
    return 0 if not totals["failures"] else 1


if __name__ == "__main__":
    sys.exit(main())
