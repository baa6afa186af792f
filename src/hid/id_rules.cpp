/*
 * Matches requested and configured IDs against an interface's hardware IDs with ASCII case
 * folding; the two rules differ in whether an explicit ID or an empty configured list decides
 * first.
 */
#include "hid/id_rules.h"

namespace hid {

namespace {

char16_t FoldAscii(char16_t c) {
  // Only a to z are folded, so u"usb\\vid_1234" equals u"USB\\VID_1234", while accented letters
  // must match exactly.
  return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

}  // namespace

bool SameId(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool HasId(const IdList& hardwareIds, std::u16string_view id) {
  for (const auto& h : hardwareIds) {
    if (SameId(h, id)) return true;
  }
  return false;
}

bool HasAnyId(const IdList& hardwareIds, const IdList& configured) {
  for (const auto& c : configured) {
    if (HasId(hardwareIds, c)) return true;
  }
  return false;
}

bool ReadRuleMatches(const IdList& configured, const IdList& hardwareIds,
                     std::u16string_view hidId) {
  if (configured.empty()) return true;
  // With configured IDs present, "*" accepts an interface carrying any of them.
  if (hidId == u"*") return HasAnyId(hardwareIds, configured);
  return HasId(hardwareIds, hidId);
}

bool TransferRuleMatches(const IdList& configured, const IdList& hardwareIds,
                         std::u16string_view deviceId) {
  // Here an explicit ID is checked before the configured list: with an empty list and deviceId
  // "X", only interfaces that have "X" match, whereas ReadRuleMatches with hidId "X" would take
  // all of them.
  if (!deviceId.empty() && deviceId != u"*") return HasId(hardwareIds, deviceId);
  if (configured.empty()) return true;
  return HasAnyId(hardwareIds, configured);
}

}  // namespace hid
