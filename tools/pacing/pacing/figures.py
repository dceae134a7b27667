"""The figures of one settings file, from the records its players' traces gave. Every figure is a
count, a time or a ratio of what the traces hold; none comes from a model of the pacing rules."""

import statistics

# The summary's columns, in order; the first five are what a studio compares first.
COLUMNS = [
    "settings", "players", "first_interstitial_s_median", "interstitials_per_10_min", "levels_per_session_median",
    "sessions", "play_minutes", "fresh_installs", "first_interstitial_s_p10", "first_interstitial_s_p90",
    "first_session_without_interstitial_share", "session_first_interstitial_s_median",
    "interstitials_per_session_mean", "seconds_between_interstitials_median", "sessions_without_interstitial_share",
    "rewarded_per_session_mean", "second_chance_offered_per_session", "second_chance_taken_per_session",
    "diamonds_taken_per_session", "levels_per_session_mean", "failures_per_session_mean", "ads_per_completed_level",
    "review_prompts_per_player", "first_review_play_minutes_median",
]


def _median(values):
    return statistics.median(values) if values else None


def _quantile(values, share):
    """The value below which `share` of the values lie (inclusive interpolation); None for none."""
    if not values:
        return None
    ordered = sorted(values)
    position = share * (len(ordered) - 1)
    low = int(position)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


def _ratio(part, whole):
    return part / whole if whole else None


def sessions_of(players):
    return [session for p in players for session in p["sessions"]]


def first_ad_times(players):
    """On a fresh install: seconds from the first start of the app to the first interstitial, for
    the players who saw one in their first session."""
    return [p["sessions"][0]["interstitials"][0] for p in players
            if p["fresh"] and p["sessions"] and p["sessions"][0]["interstitials"]]


def figures(name, players):
    """The summary row of settings `name` over its players' records."""
    sessions = sessions_of(players)
    play_seconds = sum(s["end"] for s in sessions)
    interstitials = sum(len(s["interstitials"]) for s in sessions)
    rewarded = sum(len(s["rewarded"]) for s in sessions)
    levels = [len(s["levels"]) for s in sessions]
    fresh = [p for p in players if p["fresh"]]
    first = first_ad_times(players)
    gaps = [b - a for s in sessions for a, b in zip(s["interstitials"], s["interstitials"][1:])]
    session_first = [s["interstitials"][0] for s in sessions if s["interstitials"]]
    count = len(sessions)
    # A review prompt's moment in minutes of the player's play so far, over all its sessions.
    first_reviews = []
    for p in players:
        before = 0.0
        for s in p["sessions"]:
            if s["reviews"]:
                first_reviews.append((before + s["reviews"][0]) / 60.0)
                break
            before += s["end"]
    return {
        "settings": name,
        "players": len(players),
        "first_interstitial_s_median": _median(first),
        "interstitials_per_10_min": _ratio(interstitials * 600.0, play_seconds),
        "levels_per_session_median": _median(levels),
        "sessions": count,
        "play_minutes": play_seconds / 60.0,
        "fresh_installs": len(fresh),
        "first_interstitial_s_p10": _quantile(first, 0.1),
        "first_interstitial_s_p90": _quantile(first, 0.9),
        "first_session_without_interstitial_share": _ratio(len(fresh) - len(first), len(fresh)),
        "session_first_interstitial_s_median": _median(session_first),
        "interstitials_per_session_mean": _ratio(interstitials, count),
        "seconds_between_interstitials_median": _median(gaps),
        "sessions_without_interstitial_share": _ratio(sum(1 for s in sessions if not s["interstitials"]), count),
        "rewarded_per_session_mean": _ratio(rewarded, count),
        "second_chance_offered_per_session": _ratio(sum(len(s["secondChanceOffers"]) for s in sessions), count),
        "second_chance_taken_per_session": _ratio(sum(len(s["secondChanceTaken"]) for s in sessions), count),
        "diamonds_taken_per_session": _ratio(sum(len(s["diamondsTaken"]) for s in sessions), count),
        "levels_per_session_mean": _ratio(sum(levels), count),
        "failures_per_session_mean": _ratio(sum(len(s["failures"]) for s in sessions), count),
        "ads_per_completed_level": _ratio(interstitials + rewarded, sum(levels)),
        "review_prompts_per_player": _ratio(sum(len(s["reviews"]) for s in sessions), len(players)),
        "first_review_play_minutes_median": _median(first_reviews),
    }


def ads_over_session_time(players, minutes, kind="interstitials"):
    """Ads of a kind ("interstitials", "rewarded") shown so far in a session, on average, at each
    whole minute of its game clock."""
    sessions = sessions_of(players)
    return [_ratio(sum(1 for s in sessions for t in s[kind] if t <= m * 60.0), len(sessions)) or 0.0
            for m in range(minutes + 1)]


def levels_over_play_time(players, minutes):
    """Levels completed so far over a player's whole play (its sessions one after another), at each
    whole minute: the quartiles and the median across the players."""
    curves = []
    for p in players:
        before, times = 0.0, []
        for s in p["sessions"]:
            times += [before + t for t, _ in s["levels"]]
            before += s["end"]
        curves.append([sum(1 for t in times if t <= m * 60.0) for m in range(minutes + 1)])
    return {share: [_quantile([c[m] for c in curves], share) for m in range(minutes + 1)]
            for share in (0.25, 0.5, 0.75)}


def warnings(players):
    """The game's warnings about the settings file, each once."""
    seen = []
    for s in sessions_of(players):
        for text in s["warnings"]:
            if text not in seen:
                seen.append(text)
    return seen
