// Reference counting for COM objects this program implements itself.
#pragma once

#include <unknwn.h>
#include <wrl/client.h>

#include <atomic>

namespace win32 {

// IUnknown for an object that implements the one interface I. It starts with one reference
// (hand it to Adopt right after creating it) and deletes itself on the last Release.
// The count is atomic: system callbacks may take and drop references on their own threads.
// COM interfaces have no virtual destructor by design; the object only ever deletes itself,
// through its own virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class I>
class ComObject : public I {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(I)) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> refs_{1};
};
#pragma GCC diagnostic pop

// Takes over a reference the caller already owns (one made by `new` of a ComObject, which
// starts with one) without adding another.
template <class T>
Microsoft::WRL::ComPtr<T> Adopt(T* p) {
  Microsoft::WRL::ComPtr<T> owner;
  owner.Attach(p);
  return owner;
}

}  // namespace win32
