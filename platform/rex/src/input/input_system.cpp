/*
 * Maps the devices that input drivers report onto four player slots and forwards each guest call
 * to the driver behind the slot. Adding a driver or changing the assignment recomputes all the
 * slots from scratch, under the mutex that also guards the device and driver lists. A user index
 * of 4 or more, or an empty slot, ends in X_ERROR_DEVICE_NOT_CONNECTED before a driver is reached.
 */
#include "rex/input/input.h"

#include <algorithm>
#include <cstring>

namespace rex::input {

InputSystem::InputSystem(ui::Window* window) : window_(window) {}
InputSystem::~InputSystem() = default;

void InputSystem::AddDriver(std::unique_ptr<InputDriver> driver) {
  // A driver that fails to initialise is destroyed here and none of its devices are listed.
  if (!driver || driver->InitializeDriver() != X_ERROR_SUCCESS) return;
  std::vector<DeviceInfo> devices;
  driver->EnumerateDevices(devices);
  std::lock_guard lock(mutex_);
  // devices_ keeps raw driver pointers; they stay valid because moving the unique_ptr into
  // drivers_ does not move the driver itself.
  for (auto& d : devices) devices_.emplace_back(driver.get(), std::move(d));
  drivers_.push_back(std::move(driver));
  AssignSlots();
}

void InputSystem::SetDeviceAssignment(SlotAssignment assignment) {
  std::lock_guard lock(mutex_);
  assignment_ = std::move(assignment);
  AssignSlots();
}

// Each slot takes the first free device its list allows (any device when the list is empty), in
// enumeration order.
void InputSystem::AssignSlots() {
  // Runs with mutex_ held by the caller. Lower slots choose first: with devices a, b, c, a list of
  // b for slot 0 and empty lists elsewhere, slot 0 gets b, slot 1 a, slot 2 c, and slot 3 stays
  // empty.
  std::vector<bool> taken(devices_.size(), false);
  for (int slot = 0; slot < 4; ++slot) {
    slots_[slot] = {};
    const auto& allowed = assignment_.per_player[slot];
    for (size_t i = 0; i < devices_.size(); ++i) {
      if (taken[i]) continue;
      const DeviceInfo& d = devices_[i].second;
      bool ok = allowed.empty() ||
                std::find(allowed.begin(), allowed.end(), d.id) != allowed.end();
      if (!ok) continue;
      slots_[slot] = {devices_[i].first, d.id};
      taken[i] = true;
      break;
    }
  }
}

void InputSystem::SetActiveCallback(std::function<bool()> callback) {
  std::lock_guard lock(mutex_);
  active_callback_ = std::move(callback);
}

bool InputSystem::is_active() const {
  std::function<bool()> cb;
  {
    std::lock_guard lock(mutex_);
    cb = active_callback_;
  }
  // With no callback set, input counts as active. The copy is called after the lock is gone, so
  // the callback may itself call into this class.
  return !cb || cb();
}

uint32_t InputSystem::GetState(uint32_t user_index, X_INPUT_STATE* out_state) {
  if (user_index >= 4 || !out_state) return X_ERROR_DEVICE_NOT_CONNECTED;
  Slot slot;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the lock is released before is_active, which takes mutex_ again.
    slot = slots_[user_index];
  }
  if (!slot.driver) return X_ERROR_DEVICE_NOT_CONNECTED;
  uint32_t result = slot.driver->GetDeviceState(slot.device_id, out_state);
  if (result == X_ERROR_SUCCESS && !is_active()) {
    // Input does not count while inactive: the guest sees a released pad.
    uint32_t packet = out_state->packet_number;
    std::memset(out_state, 0, sizeof(*out_state));
    out_state->packet_number = packet;
  }
  return result;
}

uint32_t InputSystem::GetCapabilities(uint32_t user_index, uint32_t flags,
                                      X_INPUT_CAPABILITIES* out_caps) {
  if (user_index >= 4) return X_ERROR_DEVICE_NOT_CONNECTED;
  std::lock_guard lock(mutex_);
  Slot slot = slots_[user_index];
  if (!slot.driver) return X_ERROR_DEVICE_NOT_CONNECTED;
  return slot.driver->GetDeviceCapabilities(slot.device_id, flags, out_caps);
}

uint32_t InputSystem::SetState(uint32_t user_index, X_INPUT_VIBRATION* vibration) {
  if (user_index >= 4) return X_ERROR_DEVICE_NOT_CONNECTED;
  std::lock_guard lock(mutex_);
  Slot slot = slots_[user_index];
  if (!slot.driver) return X_ERROR_DEVICE_NOT_CONNECTED;
  return slot.driver->SetDeviceVibration(slot.device_id, vibration);
}

uint32_t InputSystem::GetKeystroke(uint32_t user_index, uint32_t flags,
                                   X_INPUT_KEYSTROKE* out_keystroke) {
  if (user_index >= 4) return X_ERROR_DEVICE_NOT_CONNECTED;
  Slot slot;
  {
    std::lock_guard lock(mutex_);
    slot = slots_[user_index];
  }
  if (!slot.driver) return X_ERROR_DEVICE_NOT_CONNECTED;
  return slot.driver->GetDeviceKeystroke(slot.device_id, flags, out_keystroke);
}

size_t InputSystem::driver_count() const {
  std::lock_guard lock(mutex_);
  return drivers_.size();
}

}  // namespace rex::input
