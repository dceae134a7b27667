"""What one session's trace says a player met: the game's own trace lines and the analytics events
it sent, kept as times on the session's game clock (which stands while an ad is shown). Nothing
here counts or times anything itself; it only picks lines out."""

import json
import re

EVENT = re.compile(r'"event":"([a-z_]+)"')
# The lines worth parsing; the rest (landings, turns, sounds of play) are skipped unparsed.
WANTED = {"ad_show", "analytics_event", "level_built", "level_end", "interstitial_request", "consent",
          "ui_active", "audio", "rewarded_callback", "log", "remote_config"}
# The controls whose press is a rewarded offer taken (their click is traced with their name).
OFFER_BUTTONS = {"SecondChanceButton": "secondChanceTaken", "RewardedAdCoinsButton": "diamondsTaken"}


class TraceError(ValueError):
    pass


def empty_session():
    return {"end": 0.0, "startLevel": None, "consent": None, "interstitials": [], "rewarded": [],
            "requests": 0, "levels": [], "failures": [], "secondChanceOffers": [], "secondChanceTaken": [],
            "diamondsTaken": [], "rewardsEarned": 0, "reviews": [], "warnings": []}


def _take(session, landing, line):
    event, t = line["event"], line["t"]
    if event in ("ad_show", "level_end") and landing["decisive"] is None:
        landing["decisive"] = t
    if event == "remote_config" and landing["origin"] is None:
        landing["origin"], landing["t"] = line["origin"], t
    if event == "ad_show":
        session["interstitials" if line["kind"] == "interstitial" else "rewarded"].append(t)
    elif event == "interstitial_request":
        session["requests"] += 1
    elif event == "level_built" and session["startLevel"] is None:
        session["startLevel"] = line["level"]
    elif event == "level_end" and line["success"] is False:
        session["failures"].append(t)
    elif event == "consent":
        session["consent"] = line["status"]
    elif event == "ui_active" and line["object"] == "SecondChance" and line["active"] is True:
        session["secondChanceOffers"].append(t)
    elif event == "audio" and line["object"] in OFFER_BUTTONS:
        session[OFFER_BUTTONS[line["object"]]].append(t)
    elif event == "rewarded_callback" and line["earned"] is True:
        session["rewardsEarned"] += 1
    elif event == "analytics_event":
        params = dict(line["params"])
        if line["name"] == "level_up":
            session["levels"].append([t, params["level"]])
        elif line["name"] == "srd":
            session["reviews"].append(t)
    elif event == "log" and line["type"] == "Warning" and line["text"].startswith("Remote configuration"):
        if line["text"] not in session["warnings"]:
            session["warnings"].append(line["text"])


def read_session(path, folder=None):
    """The record of one session's trace file (its end is the time of its last line, the quit), and
    when its settings landed: the first remote configuration's origin and time, and the time of the
    first line that settings decide (an ad shown, an attempt's end), which must come after them.
    The folder the session ran in is named "DATA" in the game's warnings, so records repeat."""
    session = empty_session()
    landing = {"origin": None, "t": None, "decisive": None}
    last = None
    with open(path, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            last = text
            match = EVENT.search(text)
            if not match or match.group(1) not in WANTED:
                continue
            try:
                _take(session, landing, json.loads(text))
            except (json.JSONDecodeError, KeyError, TypeError) as error:
                raise TraceError(f"{path}:{number}: not a trace line the simulator knows: {error}") from error
    if last is None:
        raise TraceError(f"{path}: the trace is empty")
    try:
        session["end"] = json.loads(last)["t"]
    except (json.JSONDecodeError, KeyError) as error:
        raise TraceError(f"{path}: the last line is not a trace line: {error}") from error
    if folder:
        session["warnings"] = [w.replace(folder, "DATA") for w in session["warnings"]]
    return session, landing
