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
        view = banner.ad;
    }
    if (reload) {
        LoadBanner(position, type);
        return;
    }
    Log("Admob Show banner");
    {
        std::lock_guard lock(mutex);
        bannerLoaded = true;
    }
    view->Show();
}

void AdmobController::LoadBanner(BannerPosition position, BannerType type) {
    if (admobBannerID.empty()) {
        Log("LoadBanner - Admob Banner ID not set !!");
        return;
    }
    Log("Admob  Start Loading Banner");
    Held<sdk::ads::BannerView> old;
    {
        std::lock_guard lock(mutex);
        old = std::exchange(banner, {});
        bannerPosition = position;
        bannerType = type;
    }
    Release(old, true);  // a view that HideBanner destroyed already is not destroyed again
    sdk::ads::MobileAds* sdk = mobileAds;
    if (!sdk) return;
    sdk::ads::AdSize size = type == BannerType::Adaptive
                                ? sdk->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(sdk::ads::AdSize::FullWidth)
                            : type == BannerType::SmartBanner ? sdk::ads::AdSize::SmartBanner()
                                                              : sdk::ads::AdSize::Banner();
    auto where = position == BannerPosition::TOP ? sdk::ads::AdPosition::Top : sdk::ads::AdPosition::Bottom;
    Held<sdk::ads::BannerView> fresh;
    fresh.ad = sdk->CreateBannerView(admobBannerID, size, where);
    Listen(fresh, fresh.ad->OnAdLoaded, &AdmobController::BannerLoadSucces);
    Listen(fresh, fresh.ad->OnAdFailedToLoad, &AdmobController::BannerLoadFailed);
    std::shared_ptr<sdk::ads::BannerView> loading = fresh.ad;
    sdk::ads::AdRequest request = CreateRequest();
    Install(banner, std::move(fresh), true);
    TraceRequest("banner", -1, admobBannerID, request);
    loading->LoadAd(request);
}

void AdmobController::HideBanner() {
    Log("Admob Hide banner");
    std::shared_ptr<sdk::ads::BannerView> view;
    std::vector<std::function<void()>> removeListeners;
    bool loaded = false;
    {
        std::lock_guard lock(mutex);
        if (!banner.ad) return;
        view = banner.ad;
        loaded = bannerLoaded;
        if (loaded) {
            forceReload = false;
        } else if (!banner.destroyed) {
            // Still loading, or its load failed: the view goes, and the next ShowBanner builds
            // a new one. The field keeps referring to the destroyed view.
            removeListeners = std::move(banner.removeListeners);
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
    for (auto& remove : removeListeners) remove();
    view->Destroy();
}

void AdmobController::BannerLoadSucces(const void* sender) {
    std::lock_guard lock(mutex);
    if (sender != banner.ad.get() || banner.destroyed) return;
    TraceEvent("banner", "loaded", -1);
    if (debug) Log("Admob Banner Loaded " + banner.ad->GetResponseInfo().GetMediationAdapterClassName());
    bannerLoaded = true;
}

void AdmobController::BannerLoadFailed(const void* sender, const sdk::ads::AdFailedToLoadEventArgs& args) {
    Held<sdk::ads::BannerView> failed;
    {
        std::lock_guard lock(mutex);
        if (sender != banner.ad.get() || banner.destroyed) return;
        TraceEvent("banner", "failed_to_load", -1, &args.message);
        Log("Admob Banner Failed To Load " + args.message);
        failed = std::exchange(banner, {});
        bannerLoaded = false;
    }
    Release(failed, true);
}

}  // namespace DorvPlatform
