/*
 * Turns an advert kind into its fixed upper-case label; a value outside the listed cases gives
 * UNKNOWN.
 */
#include "engine/services/MediationTypes.h"

namespace dd {

const char* MediationFormatLabel(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "BANNER";
    case AdKind::MRec: return "MREC";
    case AdKind::Interstitial: return "INTER";
    case AdKind::Rewarded: return "REWARDED";
    case AdKind::AppOpen: return "APPOPEN";
  }
  return "UNKNOWN";
}

}  // namespace dd
