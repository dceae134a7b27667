// AdmobController: one banner at the top or bottom edge, in one of three sizes, from the unit
// admobBannerID. A loaded banner shows itself unless it is hidden.
#include "platform/ads/AdmobController.h"

namespace DorvPlatform {

void AdmobController::ShowBanner(BannerPosition position, BannerType type) {
    std::shared_ptr<sdk::ads::BannerView> view;
    bool reload = false;
    {
        std::lock_guard lock(mutex);
        bannerLoaded = false;
        reload = !banner.ad || position != bannerPosition || type != bannerType || forceReload;
        // The shared copy keeps the view alive for the Show call after the lock is released, even
        // if an event on the SDK's thread empties the field meanwhile.
        view = banner.ad;
    }
    if (reload) {
        LoadBanner(position, type);
        return;
    }
    log("Admob Show banner");
    {
        std::lock_guard lock(mutex);
        bannerLoaded = true;
    }
    view->Show();
}

// Replaces the held view with a new one and starts its load. Without a banner ID the old view
// stays; without an SDK the old one is released and the field stays empty, so the next ShowBanner
// tries again.
void AdmobController::LoadBanner(BannerPosition position, BannerType type) {
    if (admobBannerID.empty()) {
        log("LoadBanner - Admob Banner ID not set !!");
        return;
    }
    log("Admob  Start Loading Banner");
    HeldAd<sdk::ads::BannerView> old;
    {
        std::lock_guard lock(mutex);
        // Emptying the field first makes late events of the old view fail the sender check, and
        // leaves the release to happen outside the lock.
        old = std::exchange(banner, {});
        bannerPosition = position;
        bannerType = type;
    }
    old.Release();  // a view that HideBanner destroyed already is not destroyed again
    sdk::ads::MobileAds* sdk = mobileAds;
    if (!sdk) return;
    sdk::ads::AdSize size = type == BannerType::Adaptive
                                ? sdk->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(sdk::ads::AdSize::FullWidth)
                            : type == BannerType::SmartBanner ? sdk::ads::AdSize::SmartBanner()
                                                              : sdk::ads::AdSize::Banner();
    auto where = position == BannerPosition::TOP ? sdk::ads::AdPosition::Top : sdk::ads::AdPosition::Bottom;
    HeldAd<sdk::ads::BannerView> fresh;
    fresh.ad = sdk->CreateBannerView(admobBannerID, size, where);
    // The address only identifies the view in its own events and is not dereferenced. A shared
    // pointer held by the view's own listener could keep the view alive in a cycle.
    const void* sender = fresh.ad.get();
    fresh.Listen(fresh.ad->OnAdLoaded, life.Guard(this, &AdmobController::BannerLoadSucces, sender));
    fresh.Listen(fresh.ad->OnAdFailedToLoad, life.Guard(this, &AdmobController::BannerLoadFailed, sender));
    std::shared_ptr<sdk::ads::BannerView> loading = fresh.ad;
    sdk::ads::AdRequest request = CreateRequest();
    // Stored before LoadAd, because the handlers drop events whose sender is not the current
    // banner, and a quick answer would be lost.
    Replace(mutex, banner, std::move(fresh));
    TraceAdRequest("banner", -1, admobBannerID, request);
    loading->LoadAd(request);
}

// Chooses under the lock and calls the SDK after it. A loaded view is only hidden and kept for
// reuse; one that is not loaded is destroyed, as it would otherwise appear when its load finished.
// A repeated call finds it destroyed and stops.
void AdmobController::HideBanner() {
    log("Admob Hide banner");
    std::shared_ptr<sdk::ads::BannerView> view;
    std::vector<std::function<void()>> removeListeners;
    bool loaded = false;
    {
        std::lock_guard lock(mutex);
        if (!banner.ad) return;
        view = banner.ad;
        loaded = bannerLoaded;
        if (loaded) {
            // A loaded view can be shown again, so the next ShowBanner with the same position and
            // type needs no new load.
            forceReload = false;
        } else if (!banner.destroyed) {
            // Still loading, or its load failed: the view goes, and the next ShowBanner builds
            // a new one. The field keeps referring to the destroyed view.
            removeListeners = std::move(banner.removeListeners);
            // A moved-from vector has no guaranteed content; clearing it ensures that no listener
            // is removed twice.
            banner.removeListeners.clear();
            banner.destroyed = true;
            forceReload = true;
        } else {
            forceReload = true;
            return;
        }
    }
    if (loaded) {
        view->Hide();
        return;
    }
    // Listeners leave before the view is destroyed, so its destruction does not call back into the
    // controller.
    for (auto& remove : removeListeners) remove();
    view->Destroy();
}

void AdmobController::BannerLoadSucces(const void* sender) {
    std::lock_guard lock(mutex);
    // After a change from TOP to BOTTOM, a late event of the top view must not mark the bottom one
    // as loaded.
    if (sender != banner.ad.get() || banner.destroyed) return;
    TraceAdEvent("banner", "loaded", -1);
    if (log.On()) log("Admob Banner Loaded " + banner.ad->GetResponseInfo().GetMediationAdapterClassName());
    bannerLoaded = true;
}

void AdmobController::BannerLoadFailed(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args) {
    HeldAd<sdk::ads::BannerView> failed;
    {
        std::lock_guard lock(mutex);
        if (sender != banner.ad.get() || banner.destroyed) return;
        TraceAdEvent("banner", "failed_to_load", -1, &args.message);
        log("Admob Banner Failed To Load " + args.message);
        // Leaves the field empty, so the next ShowBanner builds a new view; no retry is scheduled
        // here.
        failed = std::exchange(banner, {});
        bannerLoaded = false;
    }
    failed.Release();
}

bool AdmobController::IsBannerLoaded() const {
    std::lock_guard lock(mutex);
    return bannerLoaded;
}

bool AdmobController::GetForceReload() const {
    std::lock_guard lock(mutex);
    return forceReload;
}

}  // namespace DorvPlatform
