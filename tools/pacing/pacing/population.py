"""The population of simulated players: its assumptions, read from one file, and each player drawn
from them. A player depends only on the run's seed and its own number, so the same players play
every settings file (what changes between two rows is the settings, not the people), and a shard
of players plays exactly as it would in a whole run."""

import json
import random
from dataclasses import dataclass, field

# The human-model bot's settings a population may spread (the names of the human_bot command).
BOT_SETTINGS = {
    "reactionSeconds", "reactionSpread", "promptSeconds", "turnError", "pixelError", "swipeSpeed",
    "longestSwipe", "shortestSwipeSeconds", "deadZone", "correctionThreshold", "correctionChance",
}
SHARES = ("consentAcceptShare", "secondChanceTakerShare", "diamondsTakerShare", "returningShare")
AD_KINDS = ("interstitial", "rewarded")
# Enough load outcomes for a session: a load that does not fill falls back through three units and
# retries after 30 s, so even a fill rate of 0 uses fewer than 400 in an hour.
OUTCOMES_PER_SESSION = 400


class PopulationError(ValueError):
    pass


@dataclass
class Session:
    seconds: float  # on the wall clock, ads included
    seed: int  # the game's --seed: its towers' and the bot's random numbers
    outcomes: dict  # ad kind -> the load outcomes for the ad SDK stand-in, in order


@dataclass
class Player:
    index: int
    fresh: bool  # a new install; else a returning player
    start_level: int
    ads_seen: int  # the stored total of ads shown, for a returning player
    consent_accept: bool
    bot: dict  # human_bot settings, choices included
    sessions: list = field(default_factory=list)


def _range(value, name):
    """A [low, high] pair, or a plain number for both."""
    if isinstance(value, bool):
        raise PopulationError(f"{name} takes a number or [low, high], not {value!r}")
    if isinstance(value, (int, float)):
        value = [value, value]
    if (not isinstance(value, list) or len(value) != 2 or
            not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value) or value[0] > value[1]):
        raise PopulationError(f"{name} takes a number or [low, high] with low <= high, not {value!r}")
    if value[0] < 0:
        raise PopulationError(f"{name} cannot be negative")
    return [float(value[0]), float(value[1])]


def _share(value, name):
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not 0.0 <= value <= 1.0:
        raise PopulationError(f"{name} takes a share from 0 to 1, not {value!r}")
    return float(value)


KNOWN = {"sessionsPerPlayer", "sessionMinutes", "skill", "fillRate", "noFillMessage", "returningLevel",
         "returningAdsPerLevel", "notes", *SHARES}


def check(population):
    """The population with its values checked and put in one shape; PopulationError says what is wrong."""
    if not isinstance(population, dict):
        raise PopulationError("a population is a JSON object")
    unknown = sorted(set(population) - KNOWN)
    if unknown:
        raise PopulationError(f"unknown assumption {unknown[0]!r}")
    missing = sorted(KNOWN - {"notes"} - set(population))
    if missing:
        raise PopulationError(f"missing assumption {missing[0]!r}")
    sessions = population["sessionsPerPlayer"]
    if isinstance(sessions, bool) or not isinstance(sessions, int) or sessions < 1:
        raise PopulationError("sessionsPerPlayer takes a whole number of 1 or more")
    minutes = _range(population["sessionMinutes"], "sessionMinutes")
    if minutes[0] <= 0 or minutes[1] > 24 * 60:
        raise PopulationError("sessionMinutes must lie above 0 and within a day")
    skill = population["skill"]
    if not isinstance(skill, dict) or set(skill) - BOT_SETTINGS:
        raise PopulationError(f"skill takes the human-model bot's settings: {sorted(BOT_SETTINGS)}")
    fill = population["fillRate"]
    if not isinstance(fill, dict) or set(fill) != set(AD_KINDS):
        raise PopulationError("fillRate takes a share for interstitial and for rewarded")
    if not isinstance(population["noFillMessage"], str):
        raise PopulationError("noFillMessage takes a text")
    ads_per_level = population["returningAdsPerLevel"]
    if isinstance(ads_per_level, bool) or not isinstance(ads_per_level, (int, float)) or ads_per_level < 0:
        raise PopulationError("returningAdsPerLevel takes a number of 0 or more")
    checked = {
        "sessionsPerPlayer": sessions,
        "sessionMinutes": minutes,
        "skill": {name: _range(value, f"skill.{name}") for name, value in sorted(skill.items())},
        "fillRate": {kind: _share(fill[kind], f"fillRate.{kind}") for kind in AD_KINDS},
        "noFillMessage": population["noFillMessage"],
        "returningLevel": _range(population["returningLevel"], "returningLevel"),
        "returningAdsPerLevel": float(ads_per_level),
        "notes": population.get("notes", {}),
    }
    for name in SHARES:
        checked[name] = _share(population[name], name)
    return checked


def load(path, sessions=None, minutes=None):
    """Reads and checks a population file; `sessions` and `minutes` (when given) replace its
    sessions per player and session length, for a quick look."""
    try:
        with open(path, encoding="utf-8") as f:
            population = json.load(f)
    except (OSError, json.JSONDecodeError) as error:
        raise PopulationError(f"cannot read the population {path}: {error}") from error
    if sessions is not None:
        population["sessionsPerPlayer"] = sessions
    if minutes is not None:
        population["sessionMinutes"] = [minutes, minutes]
    return check(population)


def _between(rng, low_high):
    low, high = low_high
    return low if low == high else rng.uniform(low, high)


def player(population, seed, index):
    """Player `index` of the run with `seed`: its draws come from a stream of its own, in a fixed order."""
    rng = random.Random(f"eggscend-pacing:{seed}:{index}")
    fresh = rng.random() >= population["returningShare"]
    low, high = population["returningLevel"]
    level = 0 if fresh else rng.randint(int(low), int(high))
    bot = {name: round(_between(rng, spread), 4) for name, spread in population["skill"].items()}
    consent_accept = rng.random() < population["consentAcceptShare"]
    bot["acceptConsent"] = 1 if consent_accept else 0
    bot["takeSecondChance"] = 1 if rng.random() < population["secondChanceTakerShare"] else 0
    bot["takeDiamonds"] = 1 if rng.random() < population["diamondsTakerShare"] else 0
    p = Player(index=index, fresh=fresh, start_level=level,
               ads_seen=round(level * population["returningAdsPerLevel"]),
               consent_accept=consent_accept, bot=bot)
    for _ in range(population["sessionsPerPlayer"]):
        seconds = round(_between(rng, population["sessionMinutes"]) * 60.0, 3)
        outcomes = {}
        for kind in AD_KINDS:
            rate = population["fillRate"][kind]
            outcomes[kind] = ["fill" if rng.random() < rate else population["noFillMessage"]
                              for _ in range(OUTCOMES_PER_SESSION)]
        p.sessions.append(Session(seconds=seconds, seed=rng.getrandbits(31) + 1, outcomes=outcomes))
    return p
