"""One simulated player: its sessions played by the game itself (the eggscend program, headless,
the human-model bot at the controls), each a start of the app on the player's data folder, with
the settings file served as the remote configuration. What the player did is read back from the
trace each session writes."""

import json
import os
import shutil
import subprocess
import tempfile

from . import trace

# A session's run ends this long after its quit, should the quit be refused.
QUIT_GRACE_SECONDS = 5.0
# A session whose settings arrived after the first moment they decide is played again (from the
# same data folder), at most this many times: the configuration's fetch runs on a thread of its
# own, and on a loaded machine its answer can land late in a headless run's game time.
LATE_SETTINGS_RETRIES = 8
# The consent the stored preference values hold for a returning player (the game's own keys).
CONSENT_VALUES = {True: 1, False: 2}


class PlayError(RuntimeError):
    pass


def session_script(player, number):
    """The script of the player's session `number` (0 first): the person's settings and the ad
    SDK's fills; before a returning player's first session, what its earlier play left; then the
    session's length, and the player leaves the app."""
    session = player.sessions[number]
    lines = [{"human_bot": player.bot}]
    for kind, outcomes in session.outcomes.items():
        if any(outcome != "fill" for outcome in outcomes):
            lines.append({"ads_fill": {"kind": kind, "outcomes": outcomes}})
    if number == 0 and not player.fresh:
        prefs = {"DORV_Consent_Ads": CONSENT_VALUES[player.consent_accept], "DORV_Consent_Version": 1,
                 "DORV_Consent_WasLogEvent": 1, "DORV_AdsManager_AdsCount": player.ads_seen}
        lines += [{"set_pref": {"key": key, "value": value}} for key, value in prefs.items()]
        lines.append({"set_record": {"level": player.start_level}})
    lines.append({"wait": session.seconds})
    lines.append({"quit": True})
    return "".join(json.dumps(line, separators=(",", ":")) + "\n" for line in lines)


def scratch_folder():
    """Where a player's data folder and traces live while it plays: memory when there is some."""
    return "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None


def settings_problem(landing):
    """Why a session did not play under its settings file, or None when it did."""
    if landing["origin"] is None:
        return "the remote configuration never arrived"
    if landing["origin"] != "Remote":
        return f"the settings file was not read (the configuration in force came from {landing['origin']})"
    if landing["decisive"] is not None and landing["t"] > landing["decisive"]:
        return (f"the settings arrived at {landing['t']:.2f} s, after the first ad or attempt's end "
                f"at {landing['decisive']:.2f} s")
    return None


def play_session(game, settings_path, player, number, work, data):
    """One session on the player's data folder; its record and how many times it was played again."""
    session = player.sessions[number]
    script = os.path.join(work, f"session-{number + 1}.script")
    trace_path = os.path.join(work, f"session-{number + 1}.jsonl")
    before = os.path.join(work, "data-before")
    with open(script, "w", encoding="utf-8") as f:
        f.write(session_script(player, number))
    command = [game, "--headless", "--autoplay", "human", "--seed", str(session.seed),
               "--seconds", repr(session.seconds + QUIT_GRACE_SECONDS), "--data-dir", data,
               "--remote-config", "file://" + os.path.abspath(settings_path),
               "--script", script, "--trace", trace_path]
    if os.path.isdir(data):
        shutil.copytree(data, before)
    for attempt in range(LATE_SETTINGS_RETRIES + 1):
        if attempt:
            shutil.rmtree(data)
            if os.path.isdir(before):
                shutil.copytree(before, data)
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, check=False)
        if done.returncode != 0:
            message = done.stderr.decode("utf-8", "replace").strip().splitlines()
            raise PlayError(f"player {player.index} session {number + 1}: eggscend exited with "
                            f"{done.returncode}: {message[-1] if message else 'no message'}")
        record, landing = trace.read_session(trace_path, work)
        problem = settings_problem(landing)
        if problem is None:
            shutil.rmtree(before, ignore_errors=True)
            return record, trace_path, attempt
        if landing["origin"] not in (None, "Remote"):
            break  # not a matter of timing: playing again would not help
    raise PlayError(f"player {player.index} session {number + 1} with {settings_path}: {problem}"
                    + "".join(f"; the game said: {w}" for w in record["warnings"]))


def play_player(game, settings_path, player, keep_traces=None):
    """Plays every session of `player` with the settings file; returns what its traces say, one
    record per session, and how many sessions were played again. With `keep_traces` (a folder)
    the traces are kept there."""
    work = tempfile.mkdtemp(prefix="eggscend-pacing-", dir=scratch_folder())
    try:
        data = os.path.join(work, "data")
        sessions, replayed = [], 0
        for number in range(len(player.sessions)):
            record, trace_path, again = play_session(game, settings_path, player, number, work, data)
            sessions.append(record)
            replayed += again
            if keep_traces:
                os.makedirs(keep_traces, exist_ok=True)
                shutil.copyfile(trace_path, os.path.join(keep_traces, f"session-{number + 1}.jsonl"))
        return sessions, replayed
    finally:
        shutil.rmtree(work, ignore_errors=True)
