#include "game/monetisation/AnalyticsManager.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <variant>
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
  std::string_view currency;
  std::string_view unit;
  AdFormat format = AdFormat::Banner;
};

// The records a revenue report fills. Impressions are paid while a level plays, so each report
// writes into these (kept from the last one, their strings' room reused) instead of building new
// ones; main thread only, like the rest of this class.
struct RevenueRecords {
  std::string unitName;
  std::vector<PlatformParameter> parameters;
  AttributionAdRevenue attribution;
  AnalyticsAdRevenue analytics;

  RevenueRecords() {
    for (const char* name : {"ad_platform", "ad_source", "ad_unit_name", "ad_format"})
      parameters.push_back({name, std::string()});
    parameters.push_back({"value", 0.0});
    parameters.push_back({"currency", std::string()});
    // Room for an advert unit's identifier and a network's name, so the first report of a run
    // does not grow them.
    constexpr std::size_t kRoom = 96;
    unitName.reserve(kRoom);
    for (std::size_t k : {0u, 1u, 2u, 3u, 5u}) Text(k).reserve(kRoom);
    for (std::string* t : {&attribution.source, &attribution.currency, &attribution.network, &attribution.unit,
                           &analytics.currency, &analytics.network, &analytics.unitId})
      t->reserve(kRoom);
    analytics.placement.emplace().reserve(kRoom);
  }
  std::string& Text(std::size_t k) { return std::get<std::string>(parameters[k].value); }
};

RevenueRecords& Records() {
  static RevenueRecords records;
  return records;
}

void ReportRevenue(const Impression& i) {
  RevenueRecords& r = Records();
  const std::string& formatName = EnumName(i.format);
  r.unitName.assign(formatName).append("_").append(i.unit);
  const GameServices& services = GameServices::Get();
  if (ServicesManager::hasInitialized && services.platform) {
    r.Text(0).assign(i.platform);
    r.Text(1).assign(i.network);
    r.Text(2).assign(r.unitName);
    r.Text(3).assign(i.formatPrefix).append(formatName);
    r.parameters[4].value = i.revenue;
    r.Text(5).assign(i.currency);
    services.platform->LogEvent("ad_impression", r.parameters);
  }
  if (services.attribution) {
    AttributionAdRevenue& record = r.attribution;
    record.source.assign(i.attributionSource);
    record.revenue = i.revenue;
    record.currency.assign(i.currency);
    record.network.assign(i.network);
    record.unit.assign(r.unitName);
    record.placement.clear();
    services.attribution->TrackAdRevenue(record);
  }
  if (AnalyticsEventService* events = AnalyticsManager::Service()) {
    AnalyticsAdRevenue& record = r.analytics;
    record.revenue = i.revenue;
    record.currency.assign(i.currency);
    record.type = AnalyticsManager::GetAdType(i.format);
    record.network.assign(i.network);
    record.unitId.assign(i.unit);
    if (!record.placement) record.placement.emplace();
    if (AnalyticsManager::GetPlacementForReport(i.format, *record.placement)) {
      for (char& c : *record.placement) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      events->ReportAdRevenue(record);
    } else {
      // A format without a placement sends none; the string keeps its room for the next one.
      std::optional<std::string> kept = std::move(record.placement);
      record.placement.reset();
      events->ReportAdRevenue(record);
      record.placement = std::move(kept);
    }
  }
}

}  // namespace

void AnalyticsManager::Bind(AnalyticsEventService* service) {
  service_ = service;
  // The names of the enumerations a report carries are read from their declarations on first
  // use; that happens here, at set-up, rather than at the first impression of a run.
  (void)EnumName(AdFormat::Banner);
  (void)EnumName(AnalyticsType::Monetization);
  (void)Records();
  stringBuilder.reserve(256);
}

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
                 .currency = value.currencyCode.empty() ? std::string_view("USD") : std::string_view(value.currencyCode),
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
