/*
 * Counts each picker request atomically, then writes a device log record.
 */
#include "engine/services/WifiPickerSim.h"

#include "engine/services/ServiceLog.h"

namespace dd {

void WifiPickerSim::OpenPicker() {
  ++count_;
  log_.Write("device", "wifi_picker");
}

}  // namespace dd
