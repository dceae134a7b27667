#include "app/AdsComposition.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/Composition.h"
#include "engine/app/ScriptCommands.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/flow/GameManager.h"
#include "platform/ads/AdmobController.h"
#include "platform/ads/AdsManager.h"

using json = nlohmann::json;
using sdk::ads::AdKind;

namespace {
std::unique_ptr<sdk::ads::DesktopMobileAds> standIn;
// The id of the demo's frame step; -1 means none is registered, which EndAds tests before removing
// it.
int demoStep = -1;

// EGGSCEND_ADS_DEMO="interstitial@2,banner@0.5,fail@6,rewarded@3", for pictures of the window's
// looks: at each game time, an interstitial or a rewarded ad whatever the pacing says, a test
// banner at the bottom, or, from the first new best bounce on platform 5 on, the end of the attempt
// in failure (a second chance may be offered; the bot stops, so it does not take it).
void StartDemo(const std::string& plan, std::function<void()> stopBot) {
    // Shared, because the frame step outlives this call and erases entries as they run; copies of
    // the step then still see one list.
    auto items = std::make_shared<std::vector<std::pair<std::string, double>>>();
    for (size_t start = 0; start < plan.size();) {
        // Without a further comma find gives npos, which min turns into the plan's end; start then
        // passes the size and the loop stops.
        size_t end = std::min(plan.find(',', start), plan.size());
        std::string item = plan.substr(start, end - start);
        size_t at = item.find('@');
        if (at != std::string::npos) items->emplace_back(item.substr(0, at), std::atof(item.c_str() + at + 1));
        start = end + 1;
    }
    demoStep = engine::MainThread::AddFrameStep([items, stopBot] {
        for (auto it = items->begin(); it != items->end();) {
            GameManager* gm = engine::FindObjectOfType<GameManager>();
            bool offerable = gm && !gm->isGameOver() && gm->GetLastPlatformIndex() >= 5;
            // An item stays in the list until its time has come. A "fail" also waits for a running
            // attempt: "fail@6" at time 8 with last platform 3 is kept, and runs once the index
            // reaches 5.
            if (engine::Time::time < it->second || (it->first == "fail" && !offerable)) {
                ++it;
                continue;
            }
            DorvPlatform::AdsManager& ads = DorvPlatform::AdsManager::Instance();
            if (it->first == "interstitial" && ads.controller()) ads.controller()->ShowInterstitialAd();
            if (it->first == "rewarded") ads.ShowRewardedAd([](bool) {});
            if (it->first == "banner" && ads.controller()) {
                DorvPlatform::AdmobController::admobBannerID = "ca-app-pub-7310642958163071/2602189455";
                ads.controller()->ShowBanner(DorvPlatform::BannerPosition::BOTTOM, DorvPlatform::BannerType::Adaptive);
            }
            if (it->first == "fail") {
                if (stopBot) stopBot();  // the offer stays up for the picture
                // gm is not null here, since a "fail" item gets this far only when offerable is
                // true.
                gm->EndAttempt(false);
            }
            // Erasing makes each item run once; erase returns the next item, so the loop must not
            // advance the iterator as well.
            it = items->erase(it);
        }
    });
}

// The number test comes first because get<double> throws on other JSON types.
bool IsSeconds(const json& v) { return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() < 1e7; }

// Empty when `value` is an object whose members are all in `allowed`.
std::string OnlyMembers(const json& value, std::initializer_list<const char*> allowed) {
    // The messages are fragments without a subject; callers put the command's name in front, as in
    // "ads_fill needs an object".
    if (!value.is_object()) return "needs an object";
    for (auto& [key, member] : value.items()) {
        // Compares the text of the names, not their pointers. The first member outside the list
        // ends the check.
        if (std::none_of(allowed.begin(), allowed.end(), [&k = key](const char* a) { return k == a; }))
            return "has no member " + key;
    }
    return "";
}

std::string CheckKind(const json& value, bool bannerToo) {
    // A missing kind becomes null, which equals none of the names and so gets the same message.
    // value() throws on anything but an object, so OnlyMembers has to run before this.
    json kind = value.value("kind", json());
    if (kind == "interstitial" || kind == "rewarded" || (bannerToo && kind == "banner")) return "";
    return bannerToo ? "kind is \"interstitial\", \"rewarded\" or \"banner\"" : "kind is \"interstitial\" or \"rewarded\"";
}

AdKind KindOf(const json& value) {
    std::string kind = value.at("kind");
    // Whatever is neither of the first two names becomes Banner, so the kind must have passed
    // CheckKind.
    return kind == "interstitial" ? AdKind::Interstitial : kind == "rewarded" ? AdKind::Rewarded : AdKind::Banner;
}

std::string CheckSdk(const json& v) {
    if (auto problem = OnlyMembers(v, {"init", "initDelay", "latency", "async"}); !problem.empty()) return "ads_sdk " + problem;
    // Indexing a const object by a missing key is undefined, hence contains() before each lookup.
    // Every member is optional here.
    if (v.contains("init") && v["init"] != "ok" && v["init"] != "never") return "ads_sdk init is \"ok\" or \"never\"";
    for (const char* key : {"initDelay", "latency"})
        if (v.contains(key) && !IsSeconds(v[key])) return std::string("ads_sdk ") + key + " needs seconds, 0 or more";
    if (v.contains("async") && !v["async"].is_boolean()) return "ads_sdk async needs true or false";
    return "";
}

std::string RunSdk(const json& v) {
    if (!standIn) return "no ad SDK";
    // The present settings serve as defaults: {"latency": 2} changes the latency and passes the
    // other values back as they were.
    sdk::ads::DesktopAdsSettings now = standIn->settings();
    standIn->SetInitialization(v.value("init", now.initCompletes ? "ok" : "never") == "ok", v.value("initDelay", now.initDelay));
    standIn->SetLatency(v.value("latency", now.latency));
    standIn->SetAsynchronous(v.value("async", now.asynchronous));
    return "";
}

std::string CheckFill(const json& v) {
    if (auto problem = OnlyMembers(v, {"kind", "outcomes"}); !problem.empty()) return "ads_fill " + problem;
    if (auto problem = CheckKind(v, true); !problem.empty()) return "ads_fill " + problem;
    const json& outcomes = v.value("outcomes", json());
    // A missing list is null and fails the array test; an empty list passes.
    if (!outcomes.is_array() || std::any_of(outcomes.begin(), outcomes.end(), [](const json& o) { return !o.is_string(); }))
        return "ads_fill outcomes needs a list of \"fill\" or failure messages";
    return "";
}

std::string RunFill(const json& v) {
    if (!standIn) return "no ad SDK";
    standIn->SetLoadOutcomes(KindOf(v), v.at("outcomes").get<std::vector<std::string>>());
    return "";
}

std::string CheckShow(const json& v) {
    if (auto problem = OnlyMembers(v, {"kind", "close", "reward", "failToShow"}); !problem.empty()) return "ads_show " + problem;
    if (auto problem = CheckKind(v, false); !problem.empty()) return "ads_show " + problem;
    if (v.contains("close") && !IsSeconds(v["close"])) return "ads_show close needs seconds, 0 or more";
    // Null is a value of its own here, telling RunShow to take the reward away.
    if (v.contains("reward") && !v["reward"].is_null() && !IsSeconds(v["reward"]))
        return "ads_show reward needs seconds, 0 or more, or null";
    if (v.contains("failToShow") && !v["failToShow"].is_string()) return "ads_show failToShow needs a message";
    return "";
}

std::string RunShow(const json& v) {
    if (!standIn) return "no ad SDK";
    // Starts from the default show, so members left out keep its values.
    sdk::ads::ShowPlan plan = standIn->settings().defaultShow;
    if (v.contains("failToShow")) {
        plan.failToShow = v["failToShow"].get<std::string>();
        plan.close.reset();  // no close unless asked for as well
    }
    // Has to follow the failToShow step, which clears the default close: with both given, the plan
    // ends up with the failure and this close.
    if (v.contains("close")) plan.close = v["close"].get<double>();
    // Three cases: absent keeps the default reward, null removes it, a number sets its time.
    if (v.contains("reward")) plan.reward = v["reward"].is_null() ? std::nullopt : std::optional(v["reward"].get<double>());
    standIn->SetNextShow(KindOf(v), plan);
    return "";
}

std::string CheckBanner(const json& v) {
    if (auto problem = OnlyMembers(v, {"unit", "show", "type", "hide"}); !problem.empty()) return "banner " + problem;
    if (v.contains("hide")) return v.size() == 1 && v["hide"] == true ? "" : "banner {\"hide\": true} stands alone";
    if (v.contains("unit") && !v["unit"].is_string()) return "banner unit needs an ad unit identifier";
    // Unless hiding, show is required: a missing one reads as null and matches neither name.
    if (v.value("show", json()) != "TOP" && v.value("show", json()) != "BOTTOM") return "banner show is \"TOP\" or \"BOTTOM\"";
    json type = v.value("type", json("Banner"));
    if (type != "Banner" && type != "SmartBanner" && type != "Adaptive")
        return "banner type is \"Banner\", \"SmartBanner\" or \"Adaptive\"";
    return "";
}

std::string RunBanner(const json& v) {
    // The engine is tested before the ads manager is reached, so the command answers with a
    // message when there is no engine.
    if (!engine::Engine::TryCurrent()) return "no engine";
    DorvPlatform::AdmobController* controller = DorvPlatform::AdsManager::Instance().controller();
    if (!controller) return "the ads manager has not started";
    if (v.contains("hide")) {
        controller->HideBanner();
        return "";
    }
    // A static member, so the unit stays in force for later banner commands that name none.
    if (v.contains("unit")) DorvPlatform::AdmobController::admobBannerID = v["unit"].get<std::string>();
    auto position = v["show"] == "TOP" ? DorvPlatform::BannerPosition::TOP : DorvPlatform::BannerPosition::BOTTOM;
    std::string type = v.value("type", "Banner");
    auto bannerType = type == "Adaptive"      ? DorvPlatform::BannerType::Adaptive
                      : type == "SmartBanner" ? DorvPlatform::BannerType::SmartBanner
                                              : DorvPlatform::BannerType::Banner;
    controller->ShowBanner(position, bannerType);
    return "";
}

std::string CheckEndAttempt(const json& v) {
    return v == "success" || v == "failure" ? "" : "end_attempt is \"success\" or \"failure\"";
}

// The engine check guards the object lookup, and the game-over check keeps a script from ending
// the same attempt twice.
std::string RunEndAttempt(const json& v) {
    GameManager* gm = engine::Engine::TryCurrent() ? engine::FindObjectOfType<GameManager>() : nullptr;
    if (!gm) return "no Game scene";
    if (gm->isGameOver()) return "the attempt has ended already";
    gm->EndAttempt(v == "success");
    return "";
}
}  // namespace

void ComposeAds(const sdk::Host& host, const ServiceSettings& settings) {
    sdk::ads::DesktopAdsSettings ads;
    ads.trace = [](const std::string& event, const nlohmann::ordered_json& fields) { engine::Trace::Emit(event, fields); };
    standIn = std::make_unique<sdk::ads::DesktopMobileAds>(host, ads);
    if (settings.adPresenter) standIn->SetPresenter(settings.adPresenter);
    DorvPlatform::AdmobController::SetMobileAds(standIn.get());
    if (settings.adsDebug) DorvPlatform::AdsManager::Instance().debug = true;
    // The demo needs both the environment variable and a window; headless runs ignore the
    // variable.
    if (const char* demo = std::getenv("EGGSCEND_ADS_DEMO"); demo && settings.windowed) StartDemo(demo, settings.stopBot);
}

void EndAds() {
    if (demoStep >= 0) engine::MainThread::RemoveFrameStep(demoStep);
    demoStep = -1;
    DorvPlatform::AdmobController::SetMobileAds(nullptr);
    standIn.reset();  // its worker ends here
}

// The pointer is borrowed and dangles after EndAds, so callers must not keep it beyond that.
sdk::ads::DesktopMobileAds* AdsStandIn() { return standIn.get(); }

void RegisterAdsCommands() {
    engine::ScriptCommands::Register("ads_sdk", &CheckSdk, &RunSdk);
    engine::ScriptCommands::Register("ads_fill", &CheckFill, &RunFill);
    engine::ScriptCommands::Register("ads_show", &CheckShow, &RunShow);
    engine::ScriptCommands::Register("banner", &CheckBanner, &RunBanner);
    engine::ScriptCommands::Register("end_attempt", &CheckEndAttempt, &RunEndAttempt);
}
