#include "game/monetisation/AnalyticsManager.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AdNetworkTypes.h"
#include "engine/services/AnalyticsEventService.h"
#include "engine/services/AnalyticsPlatform.h"
#include "engine/services/AttributionService.h"
#include "engine/services/MediationTypes.h"
#include "game/monetisation/AdSdkNames.h"
#include "game/monetisation/GameServices.h"
#include "game/monetisation/ServicesManager.h"

namespace dd::game {

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0 && b >= 0xC2)
    n = 2;
  else if ((b & 0xF0) == 0xE0)
    n = 3;
  else if ((b & 0xF8) == 0xF0 && b <= 0xF4)
    n = 4;
  else
    return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Appends `text` as the inside of a JSON string. The game's own texts need no escaping; a device
// name or a remote value may hold a quote, a backslash, a control character or broken UTF-8.
void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    switch (c) {
      case '"':
        out += "\\\"";
        ++i;
        continue;
      case '\\':
        out += "\\\\";
        ++i;
        continue;
      case '\n':
        out += "\\n";
        ++i;
        continue;
      case '\r':
        out += "\\r";
        ++i;
        continue;
      case '\t':
        out += "\\t";
        ++i;
        continue;
      case '\b':
        out += "\\b";
        ++i;
        continue;
      case '\f':
        out += "\\f";
        ++i;
        continue;
      default:
        break;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x",
                    static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
      ++i;
      continue;
    }
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
}

// One impression as both networks' reports need it.
struct Impression {
  std::string_view platform;
  std::string_view network;
  std::string_view formatPrefix;
  std::string_view attributionSource;
  double revenue = 0.0;
  std::string currency;
  std::string unit;
  AdFormat format = AdFormat::Banner;
};

void ReportRevenue(const Impression& i) {
  const std::string& formatName = EnumName(i.format);
  const std::string unitName = formatName + "_" + i.unit;
  const GameServices& services = GameServices::Get();
  if (ServicesManager::hasInitialized && services.platform) {
    services.platform->LogEvent("ad_impression",
                                {{"ad_platform", std::string(i.platform)},
                                 {"ad_source", std::string(i.network)},
                                 {"ad_unit_name", unitName},
                                 {"ad_format", std::string(i.formatPrefix) + formatName},
                                 {"value", i.revenue},
                                 {"currency", i.currency}});
  }
  if (services.attribution) {
    AttributionAdRevenue record;
    record.source = i.attributionSource;
    record.revenue = i.revenue;
    record.currency = i.currency;
    record.network = i.network;
    record.unit = unitName;
    services.attribution->TrackAdRevenue(record);
  }
  if (AnalyticsEventService* events = AnalyticsManager::Service()) {
    AnalyticsAdRevenue record;
    record.revenue = i.revenue;
    record.currency = i.currency;
    record.type = AnalyticsManager::GetAdType(i.format);
    record.network = i.network;
    record.unitId = i.unit;
    std::string placement;
    if (AnalyticsManager::GetPlacementForReport(i.format, placement)) {
      for (char& c : placement) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      record.placement = std::move(placement);
    }
    events->ReportAdRevenue(record);
  }
}

}  // namespace

void AnalyticsManager::Bind(AnalyticsEventService* service) { service_ = service; }

const std::string& AnalyticsManager::BuildBody(std::span<const std::string_view> data) {
  stringBuilder.clear();
  if (data.empty()) return stringBuilder;
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    stringBuilder += "{\"";
    AppendEscaped(stringBuilder, data[i]);
    stringBuilder += "\":";
  }
  stringBuilder += '"';
  AppendEscaped(stringBuilder, data.back());
  stringBuilder += '"';
  stringBuilder.append(data.size() - 1, '}');
  return stringBuilder;
}

void AnalyticsManager::ReportCustomEvent(AnalyticsType type, std::span<const std::string> data) {
  // Events carry a handful of elements; a small array keeps the call free of allocations.
  constexpr std::size_t kInline = 8;
  std::string_view inlineViews[kInline];
  std::vector<std::string_view> many;
  std::span<const std::string_view> views;
  if (data.size() <= kInline) {
    for (std::size_t i = 0; i < data.size(); ++i) inlineViews[i] = data[i];
    views = std::span<const std::string_view>(inlineViews, data.size());
  } else {
    many.assign(data.begin(), data.end());
    views = many;
  }
  Send(type, views);
}

void AnalyticsManager::ReportCustomEvent(AnalyticsType type,
                                         std::initializer_list<std::string_view> data) {
  Send(type, std::span<const std::string_view>(data.begin(), data.size()));
}

void AnalyticsManager::Send(AnalyticsType type, std::span<const std::string_view> data) {
  if (data.empty()) return;
  const std::string& body = BuildBody(data);
  if (!service_) return;
  service_->ReportEvent(EnumName(type), body);
}

void AnalyticsManager::ReportError(std::string_view condition, std::string_view message) {
  if (!service_) return;
  service_->ReportError(condition, message);
}

void AnalyticsManager::ReportAdsRemoteConfig(std::string_view adsJson) {
  if (!service_) return;
  std::string body = "{\"RemoteSettings\":";
  body += adsJson;
  body += '}';
  service_->ReportEvent(EnumName(AnalyticsType::Monetization), body);
}

// ---- advert revenue ----------------------------------------------------------------------------

void AnalyticsManager::ReportRevenue_Primary(const MediationAdInfo& impression, AdFormat format) {
  ReportRevenue({.platform = ad_sdk_names::kPrimaryPlatform,
                 .network = impression.networkName,
                 .formatPrefix = ad_sdk_names::kPrimaryFormatPrefix,
                 .attributionSource = ad_sdk_names::kAttributionPrimary,
                 .revenue = impression.revenue,
                 .currency = "USD",
                 .unit = impression.adUnitIdentifier,
                 .format = format});
}

void AnalyticsManager::ReportRevenue_Secondary(const AdValue& value,
                                               const AdImpressionData& impression) {
  // The network pays in millionths of its currency; the figure is carried in single precision,
  // as the network's own reports carry it. Every destination gets the network's currency: an
  // amount in another currency labelled as dollars would be a wrong figure.
  const float revenue = static_cast<float>(value.valueMicros) / 1000000.0f;
  ReportRevenue({.platform = ad_sdk_names::kSecondaryPlatform,
                 .network = ad_sdk_names::kSecondaryNetworkLabel,
                 .formatPrefix = ad_sdk_names::kSecondaryFormatPrefix,
                 .attributionSource = ad_sdk_names::kAttributionSecondary,
                 .revenue = revenue,
                 .currency = value.currencyCode.empty() ? "USD" : value.currencyCode,
                 .unit = impression.AdUnit,
                 .format = impression.Format});
}

AnalyticsAdType AnalyticsManager::GetAdType(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return AnalyticsAdType::Banner;
    case AdFormat::MRec:
      return AnalyticsAdType::MediumRectangle;
    case AdFormat::Interstitial:
      return AnalyticsAdType::Interstitial;
    case AdFormat::Rewarded:
      return AnalyticsAdType::Rewarded;
    case AdFormat::AppOpen:
      return AnalyticsAdType::Other;
    case AdFormat::NativeAd:
      return AnalyticsAdType::Native;
    case AdFormat::CollapsibleBanner:
      return AnalyticsAdType::Banner;
  }
  return AnalyticsAdType::Other;
}

bool AnalyticsManager::GetPlacementForReport(AdFormat format, std::string& placement) {
  switch (format) {
    case AdFormat::Banner:
      placement = "adaptive";
      return true;
    case AdFormat::CollapsibleBanner:
      placement = "collapsible";
      return true;
    case AdFormat::Interstitial:
    case AdFormat::Rewarded:
      placement = PlacementName;
      return true;
    case AdFormat::MRec:
    case AdFormat::AppOpen:
    case AdFormat::NativeAd:
      break;
  }
  return false;
}

}  // namespace dd::game
