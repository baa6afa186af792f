#include "app/microphone_callbacks.h"

namespace app {

HRESULT STDMETHODCALLTYPE
TMyEndpointVolumeCallback::OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA /*pNotify*/) {
  state_->FVolumeUpdating = true;
  state_->FVolumeUpdating = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DefaultCaptureWatcher::OnDefaultDeviceChanged(EDataFlow flow,
                                                                        ERole /*role*/,
                                                                        LPCWSTR /*deviceId*/) {
  // Any role: the next toggle asks for the multimedia default again, which costs little.
  if (flow == eCapture) state_->DefaultCaptureChanged = true;
  return S_OK;
}

}  // namespace app
