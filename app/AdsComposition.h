#pragma once
// The ad SDK stand-in in the composition: built from the service settings, handed to the ad
// network controller, and set up by the ads script commands (ads_sdk, ads_fill, ads_show,
// banner) and end_attempt, which ends the current attempt through the game's normal path.
#include <memory>

#include "sdk/Host.h"
#include "sdk/ads/DesktopMobileAds.h"

struct ServiceSettings;

void ComposeAds(const sdk::Host& host, const ServiceSettings& settings);
void EndAds();
// The stand-in while composed, else null (tests set it up through it).
sdk::ads::DesktopMobileAds* AdsStandIn();

void RegisterAdsCommands();
