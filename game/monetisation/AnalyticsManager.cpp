#include "game/monetisation/AnalyticsManager.h"

#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsEventService.h"

namespace dd::game {

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0 && b >= 0xC2) n = 2;
  else if ((b & 0xF0) == 0xE0) n = 3;
  else if ((b & 0xF8) == 0xF0 && b <= 0xF4) n = 4;
  else return 0;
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
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      default: break;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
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

}  // namespace dd::game
